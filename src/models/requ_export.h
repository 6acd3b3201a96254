#pragma once

// The spreadsheet of applications: one row per application with the beneficiary and the delivery
// flattened into 22 columns. Building a sheet needs no services, so it runs on a worker thread;
// every text it writes is taken beforehand (RequExportTexts::current()).

#include "models/json_decode.h"
#include "qcart.pb.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class RequRecords;

// The texts of the sheet, the system's own whatever the interface's language, as UTF-8; and the
// words of the errors, which the screen shows.
struct RequExportTexts {
    QList<QByteArray> headers; // the 22 column titles
    QHash<qint64, QByteArray> status, flow, type, delivery;
    QByteArray male, female, noGender;
    // The parts of the delivery information of an express delivery.
    QByteArray recipient, mobile, city, road;
    // Words of the errors that stop an export, in the interface's language.
    QString application, badDelivery;
    QDate today; // ages are counted to this day

    // The texts now, and today's date; call on the interface thread.
    static RequExportTexts current();
};

// What to write where.
struct RequExportJob {
    google::protobuf::RepeatedPtrField<qcart::RequInfo> requs; // in the order the backend sent them
    qint64 statusCode = 99;                                    // the status asked for (skip rules)
    int tab = 7;                                               // the list's selected tab (skip rules)
    QString target;                                            // the file chosen
    QString sheetName;
    RequExportTexts texts;
};

struct RequExportResult {
    int rows = 0;    // applications written
    int skipped = 0; // left out by the skip rules or for want of a beneficiary
    bool cancelled = false;
    QString error; // why the export stopped; nothing was written then
    bool ok() const { return !cancelled && error.isEmpty(); }
};

class RequExport {
public:
    static constexpr int kColumns = 22;

    // "(" + begin + ")-(" + end + ")" with the days as "yyyy-MM-dd": the sheet's name.
    static QString rangeName(const QDateTime &begin, const QDateTime &end);
    // "requ" + range name + ".xlsx": the file name the save dialog proposes.
    static QString suggestedName(const QDateTime &begin, const QDateTime &end);

    // Writes the workbook to job.target through a temporary file that replaces the target only once
    // complete. progress(done, total) is called now and then; cancelled is asked between rows.
    static RequExportResult write(const RequExportJob &job, const std::function<void(int done, int total)> &progress,
                                  const std::atomic<bool> *cancelled = nullptr);

    // The delivery information: for express delivery with an address, "收货人:" + recipient +
    // " 手机:" + mobile + " 城市:" + city + " 地址:" + road + " "; otherwise the address text as it is.
    // Fails when the address of an express delivery cannot be read. appendDelivery adds it to out
    // as UTF-8 and answers the error (empty when none).
    static Decoded<QString> deliveryText(qint64 exp, const std::string &addr, const RequExportTexts &texts,
                                         RequRecords &records);
    static QString appendDelivery(std::string &out, qint64 exp, const std::string &addr, const RequExportTexts &texts,
                                  RequRecords &records);
    // "男" for 1, "女" for 2, "-" for anything else or nothing.
    static const QByteArray &genderText(std::optional<qint64> gender, const RequExportTexts &texts);
    // The application time as "yyyy-MM-dd HH:mm:ss" and the age on a day, as TimeUtil reads them,
    // made quickly enough for a row each.
    static QString createdText(qint64 stamp);
    static void appendCreated(std::string &out, qint64 stamp);
    static int age(qint64 birthStamp, const QDate &today);
};

#pragma once

#include "controllers/controller.h"
#include "qcart.pb.h"
#include "qshop.pb.h"

#include <QColor>
#include <QCoroTask>
#include <QList>

#include <array>

// The operating indicators: four counters of the platform with their change over the last week,
// their trend over the days the backend reports, and the ten leading projects. Redraw id "dash".
class DashController final : public Controller {
    Q_OBJECT
public:
    // The counter tiles, left to right.
    enum Tile { goodsTile, usersTile, requsTile, starsTile };
    static constexpr int kTiles = 4;
    static constexpr double kStartRate = 0.1;

    // Why a tile's rate has the value it has.
    enum class RateState {
        start,     // nothing measured yet (not loaded, or the load failed)
        measured,  // from record 0 against record 6
        tooFewDays, // the backend reported fewer than 7 days
        zeroBase,  // the counter was 0 a week earlier
    };

    // What a tile shows.
    struct TileInfo {
        QString title;
        qint64 count;
        double rate;
        RateState rateState;
        QColor color;
        QString icon; // Material icon name
    };

    using Controller::Controller;

    QList<qcart::KPIInfo> kpis; // newest first: record 0 is today, record 6 a week earlier
    QList<qshop::GoodsItem> tops;
    qint64 goodsNum = 0;
    qint64 usersNum = 0;
    qint64 requsNum = 0;
    qint64 starsNum = 0;
    double goodsRate = kStartRate;
    double usersRate = kStartRate;
    double requsRate = kStartRate;
    double starsRate = kStartRate;
    std::array<RateState, kTiles> rateStates{};
    // The colours of the leading projects, by rank.
    const QList<QColor> palette = defaultPalette();

    void onReady() override;
    void onKeyRefresh() override;
    // Loads the daily counters, then the leading projects whatever became of the counters.
    QCoro::Task<> getData();
    // Takes a day list: counters from record 0, each rate from record 6 when there is one and its
    // counter is not 0 (otherwise the rate keeps its value).
    void takeKpis(QList<qcart::KPIInfo> records);

    QList<TileInfo> tiles() const;

    // The tile colours and the projects' palette.
    static QColor tileColor(Tile tile);
    static QList<QColor> defaultPalette();
    // A counter as "#,###".
    static QString countText(qint64 count);
    // A rate (a fraction: 0.1 is a tenth) as per cent, "#,##0.00" of its absolute value + "%":
    // 0.1 → "10.00%", -0.25 → "25.00%".
    static QString rateText(double rate);
    // The value axis: a label only where v / 100 is whole, v / 1000 + "k" ("0.0k", "1.5k").
    static QString valueAxisLabel(double value);
    // The day axis: x as seconds since the epoch, "MM-dd" in local time.
    static QString dayAxisLabel(double seconds);
    // A project's share in the ring, as a decimal ("12.0").
    static QString saleText(qint64 sale);

private:
    double &rateOf(Tile tile);
};

#include "models/requ_export.h"

#include "i18n/fixed_texts.h"
#include "models/hd_due_model.h"
#include "models/requ_codes.h"
#include "models/user_info.h"
#include "utils/time_util.h"
#include "utils/xlsx_writer.h"

namespace {

constexpr int kProgressEvery = 500;

QHash<qint64, QByteArray> labels(QString (*label)(qint64), std::initializer_list<qint64> codes)
{
    QHash<qint64, QByteArray> out;
    for (qint64 code : codes)
        out.insert(code, label(code).toUtf8());
    return out;
}

const QByteArray &labelOf(const QHash<qint64, QByteArray> &table, qint64 code)
{
    static const QByteArray none;
    const auto it = table.constFind(code);
    return it == table.cend() ? none : *it;
}

QByteArray utf8(const std::optional<QString> &value)
{
    return value ? value->toUtf8() : QByteArray();
}

} // namespace

RequExportTexts RequExportTexts::current()
{
    RequExportTexts t;
    for (const char *header : {"申请时间", "流程",     "状态",     "单号",     "申请人", "商家",     "类型", "项目名",
                               "标签",     "介绍",     "受助者",   "关系",     "姓名",   "性别",     "年龄", "身份证",
                               "手机号",   "居住地址", "数量",     "配送方式", "配送信息", "备注"})
        t.headers.append(fixedText(header).toUtf8());
    using C = RequCodes;
    t.status = labels(&C::statusLabel, {C::kDraft, C::kPlatformReview, C::kMerchantReview, C::kAwaitShipment,
                                        C::kAwaitReceipt, C::kCompleted, C::kClosed, C::kReturned});
    t.flow = labels(&C::flowLabel, {C::kFlowNone, C::kFlowPlatform, C::kFlowPlatformFirst, C::kFlowMerchantFirst,
                                    C::kFlowMerchant});
    t.type = labels(&C::typeLabel, {0, 1, 2, 3, 4});
    t.delivery = labels(&C::deliveryLabel, {C::kExpress, C::kPickup, C::kChoice});
    t.male = fixedText("男").toUtf8();
    t.female = fixedText("女").toUtf8();
    t.noGender = QByteArrayLiteral("-");
    t.recipient = fixedText("收货人:");
    t.mobile = fixedText(" 手机:");
    t.city = fixedText(" 城市:");
    t.road = fixedText(" 地址:");
    t.application = fixedText("申请单");
    t.badDelivery = fixedText("配送方式代码无效");
    t.today = QDate::currentDate();
    return t;
}

QString RequExport::rangeName(const QDateTime &begin, const QDateTime &end)
{
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("(") + TimeUtil::format(begin, pattern) + QStringLiteral(")-(") +
           TimeUtil::format(end, pattern) + QStringLiteral(")");
}

QString RequExport::suggestedName(const QDateTime &begin, const QDateTime &end)
{
    return QStringLiteral("requ") + rangeName(begin, end) + QStringLiteral(".xlsx");
}

Decoded<QString> RequExport::deliveryText(qint64 exp, const std::string &addr, const RequExportTexts &texts)
{
    if (exp != RequCodes::kExpress || addr.empty())
        return QString::fromStdString(addr);
    const Decoded<AddrInfo> decoded = AddrInfo::decode(addr);
    if (!decoded)
        return DecodeError{decoded.error()};
    const AddrInfo &a = *decoded;
    return texts.recipient + a.user.value_or(QString()) + texts.mobile + a.mobile.value_or(QString()) + texts.city +
           a.city.value_or(QString()) + texts.road + a.road.value_or(QString()) + QStringLiteral(" ");
}

QByteArray RequExport::genderText(std::optional<qint64> gender, const RequExportTexts &texts)
{
    if (gender == 1)
        return texts.male;
    if (gender == 2)
        return texts.female;
    return texts.noGender;
}

std::optional<QString> RequExport::writeRow(XlsxWriter &sheet, int rowIndex, const qcart::RequInfo &requ,
                                            const RequExportJob &job, bool *written)
{
    *written = false;
    const RequExportTexts &t = job.texts;
    if (RequCodes::skipInExport(job.statusCode, job.tab, requ.act()))
        return std::nullopt;
    // The error names the application.
    const auto where = [&] {
        return t.application + QStringLiteral(" ") + QString::fromStdString(requ.sn()) + QStringLiteral(": ");
    };
    const Decoded<HdDueModel> due = HdDueModel::decode(requ.due());
    if (!due)
        return where() + due.error();
    if (!due->user)
        return std::nullopt;
    const Decoded<QString> delivery = deliveryText(requ.exp(), requ.addr(), t);
    if (!delivery)
        return where() + delivery.error();
    const auto deliveryLabel = t.delivery.constFind(requ.exp());
    if (deliveryLabel == t.delivery.cend())
        return where() + t.badDelivery + QStringLiteral(": ") + QString::number(requ.exp());

    const HDUserModel &user = *due->user;
    const int r = rowIndex;
    int c = 0;
    sheet.writeText(r, c++, TimeUtil::getTime(requ.createat(), TimeUtil::kDefaultPattern));
    sheet.writeText(r, c++, labelOf(t.flow, requ.act()));
    sheet.writeText(r, c++, labelOf(t.status, requ.stat()));
    sheet.writeText(r, c++, requ.sn());
    sheet.writeText(r, c++, requ.buyer());
    sheet.writeText(r, c++, requ.shop());
    sheet.writeText(r, c++, labelOf(t.type, requ.tp()));
    sheet.writeText(r, c++, requ.alias());
    sheet.writeText(r, c++, requ.tags());
    sheet.writeText(r, c++, requ.intro());
    sheet.writeText(r, c++, utf8(user.nick));
    sheet.writeText(r, c++, utf8(user.ship));
    sheet.writeText(r, c++, utf8(user.name));
    sheet.writeText(r, c++, genderText(user.gender, t));
    sheet.writeNumber(r, c++, TimeUtil::getAge(user.birth.value_or(0), t.today));
    sheet.writeText(r, c++, utf8(user.idno));
    sheet.writeText(r, c++, utf8(user.acct));
    sheet.writeText(r, c++, utf8(user.addr));
    sheet.writeNumber(r, c++, double(requ.num()));
    sheet.writeText(r, c++, *deliveryLabel);
    sheet.writeText(r, c++, *delivery);
    sheet.writeText(r, c++, requ.remark());
    if (!sheet.ok())
        return where() + sheet.error();
    *written = true;
    return std::nullopt;
}

RequExportResult RequExport::write(const RequExportJob &job, const std::function<void(int, int)> &progress,
                                   const std::atomic<bool> *cancelled)
{
    RequExportResult result;
    XlsxWriter sheet(job.target, job.sheetName);
    for (int c = 0; c < job.texts.headers.size(); ++c)
        sheet.writeText(0, c, job.texts.headers.at(c));
    if (!sheet.ok()) {
        result.error = sheet.error();
        return result;
    }
    const int total = job.requs.size();
    int row = 1;
    for (int i = 0; i < total; ++i) {
        if (cancelled && cancelled->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        if (progress && i % kProgressEvery == 0)
            progress(i, total);
        bool written = false;
        if (std::optional<QString> error = writeRow(sheet, row, job.requs.Get(i), job, &written)) {
            result.error = *error;
            return result;
        }
        if (written) {
            ++row;
            ++result.rows;
        } else {
            ++result.skipped;
        }
    }
    if (cancelled && cancelled->load(std::memory_order_relaxed)) {
        result.cancelled = true;
        return result;
    }
    if (progress)
        progress(total, total);
    if (!sheet.commit())
        result.error = sheet.error();
    return result;
}

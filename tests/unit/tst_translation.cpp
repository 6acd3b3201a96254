// Interface texts: table sizes, fallback, parameters and the brand rows.
#include "i18n/fixed_texts.h"
#include "i18n/translation.h"
#include "support/test_env.h"

#include <QDirIterator>
#include <QtTest>

// QtTest runs each private slot as one test, in the order declared, and feeds every "_data" slot's
// rows to the slot of the same stem. The current language is process-wide state that trText and
// fixedText read, so each test sets the language it needs before it looks anything up.
class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void tables()
    {
        // The tables of the design, and "my_theme", the title of the theme menu.
        QCOMPARE(englishTexts().size(), size_t(329));
        // The Chinese table is two rows longer than the English one. The checks below show
        // err_upload missing from English and err_compress present in Chinese, which the fallback
        // rows in lookup_data rely on.
        QCOMPARE(chineseTexts().size(), size_t(331));
        // Comparing these counts with the raw table sizes above checks that every table row turns
        // into a key for its language code.
        QCOMPARE(Translation::keys().value("en").size(), 329);
        QCOMPARE(Translation::keys().value("zh").size(), 331);
        QVERIFY(!Translation::keys().value("en").contains("err_upload"));
        QVERIFY(Translation::keys().value("zh").contains("err_compress"));
    }

    // The rows cover a direct hit in each language, a locale with a region, a key found only in
    // Chinese, an unknown language, an unknown key and the fixed brand rows.
    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh") << "zh"
                            << "err_server" << QStringLiteral("服务器开小差儿了");
        QTest::newRow("en") << "en"
                            << "err_server"
                            << "Server busy...";
        // "en_US" must still reach the English table, so a region suffix on the language code is
        // tolerated.
        QTest::newRow("locale with country") << "en_US"
                                             << "login_sign_in"
                                             << "Sign In";
        QTest::newRow("zh only key in zh") << "zh"
                                           << "err_upload" << QStringLiteral("对象上传失败");
        // With English active, a key that only the Chinese table has is not taken from Chinese.
        // The key itself comes back, as it does for an unknown key below.
        QTest::newRow("zh only key in en shows the key") << "en"
                                                         << "err_upload"
                                                         << "err_upload";
        // A language with no table of its own reads the English table, so "fr" yields the English
        // text.
        QTest::newRow("unknown language falls back to en") << "fr"
                                                           << "botton_next"
                                                           << "Next";
        QTest::newRow("unknown key") << "zh"
                                     << "no_such_key"
                                     << "no_such_key";
        // The expected text is the same Latin string even under zh.
        QTest::newRow("product") << "zh"
                                 << "product_name"
                                 << "Qeldoc";
        QTest::newRow("acct id") << "zh"
                                 << "acct_id" << QStringLiteral("手机号/邮箱/QelID");
    }
    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Every row sets the language anew, so the outcome does not depend on which row ran
        // before.
        Translation::setLanguage(language);
        QCOMPARE(trText(key), expected);
    }

    // The name column is the parameter that receives the value "3". The last row shows that the
    // texts mark parameters as "@" followed by the name.
    void parameters_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("min en") << "en"
                                << "validator_min"
                                << "size"
                                << "Length Must >= 3";
        QTest::newRow("min zh") << "zh"
                                << "validator_min"
                                << "size" << QStringLiteral("长度少于 3");
        QTest::newRow("max zh") << "zh"
                                << "validator_max"
                                << "size" << QStringLiteral("长度大于 3");
        // This key's placeholder is called "min", not "size", so each key is filled by its own
        // parameter name.
        QTest::newRow("password en") << "en"
                                     << "validator_password"
                                     << "min"
                                     << "Length of Password Must > 3";
        // A parameter that the text does not contain changes nothing, and "@size" stays in the
        // output verbatim.
        QTest::newRow("unknown parameter left alone") << "en"
                                                      << "validator_min"
                                                      << "other"
                                                      << "Length Must >= @size";
    }
    void parameters()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Translation::setLanguage(language);
        // trText takes a map from parameter name to value. Here it holds the single pair built
        // from the row.
        QCOMPARE(trText(key, {{name, QStringLiteral("3")}}), expected);
    }

    void brandRowsComeFromSettings()
    {
        // setBrand fills the company_name and all_right rows with the strings passed here, and
        // these values last for the rest of the run.
        Translation::setBrand(QStringLiteral("示例健康科技有限公司"), QStringLiteral("© 2026"),
                              QStringLiteral("版权所有"));
        Translation::setLanguage("zh");
        QCOMPARE(trText("company_name"), QStringLiteral("示例健康科技有限公司"));
        Translation::setLanguage("en");
        // With English active, all_right still gives back exactly the string set above, so the
        // brand rows do not depend on the language.
        QCOMPARE(trText("all_right"), QStringLiteral("版权所有"));
    }

    // Every fixed text a screen writes has its English, and no Chinese text has two.
    void everyFixedTextHasItsEnglish()
    {
        // Maps each Chinese text to its English across all twelve tables. It detects conflicting
        // duplicates and then serves as the set of known texts for the source scan.
        QHash<QString, QString> seen;
        for (const auto rows : {fixedTextsBase(), fixedTextsRequ(), fixedTextsGoods(), fixedTextsGoodsPub(), fixedTextsGoodsAwe(), fixedTextsGoodsAd(), fixedTextsPub(), fixedTextsAi(),
                                fixedTextsShop(), fixedTextsUser(), fixedTextsActor(), fixedTextsDash()})
            for (const TextEntry &row : rows) {
                // row.key holds the Chinese text and row.text its English, both read as UTF-8.
                const QString zh = QString::fromUtf8(row.key);
                const QString en = QString::fromUtf8(row.text);
                QVERIFY2(!en.isEmpty(), qPrintable(zh));
                // The same Chinese text may appear in several tables, but only with identical
                // English. The failure message names the Chinese text.
                QVERIFY2(!seen.contains(zh) || seen.value(zh) == en, qPrintable(zh));
                seen.insert(zh, en);
            }
        // The scan reads the source tree named by QEL_SOURCE_DIR. If the variable is unset, the
        // path is only "/src".
        const QDir src(qEnvironmentVariable("QEL_SOURCE_DIR") + QStringLiteral("/src"));
        QVERIFY(src.exists());
        // Matches fixedText calls whose argument is one string literal and captures the literal's
        // contents. A backslash escape is consumed as a pair, so an escaped quote does not end the
        // match, and the capture keeps the escape in its raw source form.
        static const QRegularExpression use(QStringLiteral("fixedText\\(\"((?:[^\"\\\\]|\\\\.)*)\"\\)"));
        QStringList missing;
        int uses = 0;
        // Walks every .cpp and .h file under src, subdirectories included.
        QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = use.globalMatch(text); m.hasNext();) {
                const QString zh = m.next().captured(1);
                ++uses;
                // Each missing text is reported with its bare file name, without the directory,
                // followed by the text.
                if (!seen.contains(zh))
                    missing << QFileInfo(f.fileName()).fileName() + QStringLiteral(": ") + zh;
            }
        }
        // Requiring more than 50 matches stops a wrong directory or a broken pattern from finding
        // nothing and letting the missing check pass vacuously.
        QVERIFY(uses > 50);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

        Translation::setLanguage(QStringLiteral("en"));
        // Under English, a known text maps to its English. An unknown Chinese text comes back
        // unchanged, and under zh even a known text is returned as written.
        QCOMPARE(fixedText("刷新"), QStringLiteral("Refresh"));
        QCOMPARE(fixedText("没有这一行的文字"), QStringLiteral("没有这一行的文字"));
        Translation::setLanguage(QStringLiteral("zh"));
        QCOMPARE(fixedText("刷新"), QStringLiteral("刷新"));
    }
};

QEL_TEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"

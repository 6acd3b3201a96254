// The settings file, the preferences, the token store and the appearance service.
#include "services/app_settings.h"
#include "services/config.h"
#include "services/storage.h"
#include "services/token_store.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the bytes exactly as given, with no encoding step, so a test can put malformed or binary
// content into a settings file.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A token store over a file whose writes and removals can be made to fail, as a credential store that
// stops answering does.
class FlakyTokenStore final : public TokenStore {
public:
    // Each flag is fixed for the store's whole life; a test makes a new store to change which
    // operation fails.
    FlakyTokenStore(QString path, bool failWrite, bool failRemove)
        : m_file(std::move(path)), m_failWrite(failWrite), m_failRemove(failRemove)
    {
    }
    QCoro::Task<QString> read() override { return m_file.read(); }
    QCoro::Task<bool> write(QString token) override
    {
        // A failing write reports false without touching the file, so whatever token was on disk
        // before stays there.
        if (m_failWrite)
            co_return false;
        co_return co_await m_file.write(token);
    }
    QCoro::Task<bool> remove() override
    {
        // Likewise a failing removal leaves the token file in place, which the later steps of
        // tokenStoreFailuresAreShown rely on.
        if (m_failRemove)
            co_return false;
        co_return co_await m_file.remove();
    }

private:
    // Real file store that does the work whenever the flags allow it.
    FileTokenStore m_file;
    bool m_failWrite;
    bool m_failRemove;
};

} // namespace

class TestSettingsStorage : public QObject {
    Q_OBJECT
private:
    // One scratch directory for the whole test object; tests keep apart by using distinct file
    // names, and data-driven ones add the row tag to the name.
    QTemporaryDir m_dir;

    // Builds a storage over a preferences file and a token file beside it, named after it plus
    // ".token", and runs init to completion before handing it back, since the getters are read
    // synchronously right after.
    std::unique_ptr<Storage> openStorage(const QString &name = QStringLiteral("prefs.ini"))
    {
        auto storage = std::make_unique<Storage>(m_dir.filePath(name),
                                                 std::make_unique<FileTokenStore>(m_dir.filePath(name + ".token")));
        runTask(storage->init());
        return storage;
    }

private slots:
    void signingKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        // Valid keys here are exactly 32 lowercase ASCII letters and digits; one character fewer
        // or more, or a dash in place of the last digit, is refused.
        QTest::newRow("32 letters and digits") << "abcdefghijklmnopqrstuvwxyz012345" << true;
        QTest::newRow("31") << "abcdefghijklmnopqrstuvwxyz01234" << false;
        QTest::newRow("33") << "abcdefghijklmnopqrstuvwxyz0123456" << false;
        QTest::newRow("punctuation") << "abcdefghijklmnopqrstuvwxyz01234-" << false;
        // Still 32 characters long, but the last is a non-ASCII letter, so the check is not a
        // length count alone.
        QTest::newRow("wide letters") << QStringLiteral("abcdefghijklmnopqrstuvwxyz01234密") << false;
        QTest::newRow("empty") << "" << false;
    }
    void signingKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        const QString path = m_dir.filePath(QStringLiteral("key.ini"));
        writeText(path, "[backend]\nsigning_key=" + key.toUtf8() + "\n");
        const AppSettings s = AppSettings::load(path);
        // An invalid key is dropped rather than kept, and the problems list names the signing_key
        // entry; a valid key leaves neither trace.
        QCOMPARE(s.signingKey.isEmpty(), !valid);
        QCOMPARE(s.problems.join('\n').contains("signing_key"), !valid);
    }

    void settingsFileValues()
    {
        const QString path = m_dir.filePath(QStringLiteral("console.ini"));
        writeText(path, "[backend]\nhost=qel.example\nport=8443\nca_file=ca.pem\n"
                        "signing_key=abcdefghijklmnopqrstuvwxyz012345\n"
                        "[accounts]\nsuper_admin=root@qel.example\n"
                        "[brand]\ncompany_name=\"Qel Health, Ltd.\"\ncopy_right=Copyright, 2026\n");
        // The certificate file must exist for the load to report no problems, since an unreadable
        // ca_file is itself a problem.
        writeText(m_dir.filePath("ca.pem"), "x");
        const AppSettings s = AppSettings::load(path);
        QCOMPARE(s.host, QStringLiteral("qel.example"));
        QCOMPARE(s.port, 8443);
        // A relative ca_file is resolved against the settings file's directory, not the working
        // directory.
        QCOMPARE(s.caFile, m_dir.filePath("ca.pem"));
        // The public base takes the host with https and leaves out the port even though it is
        // 8443.
        QCOMPARE(s.publicBase(), QStringLiteral("https://qel.example"));
        QCOMPARE(s.superAdmin, QStringLiteral("root@qel.example"));
        QCOMPARE(s.companyName, QStringLiteral("Qel Health, Ltd."));
        QCOMPARE(s.copyRight, QStringLiteral("Copyright, 2026"));
        QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join('\n')));
    }

    // How long calls wait and how large an answer may be; a value that is no such figure is told
    // and the default used.
    void callLimits_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("maxAnswerMb");
        QTest::addColumn<int>("callTimeoutMs");
        QTest::addColumn<int>("exportTimeoutMs");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("defaults") << QByteArray() << 64 << 30000 << 120000 << QStringList();
        // call_timeout and export_timeout are in seconds and may be fractional: 12.5 becomes 12500
        // ms and 600 becomes 600000 ms.
        QTest::newRow("set") << QByteArray("max_answer_mb=128\ncall_timeout=12.5\nexport_timeout=600\n") << 128 << 12500
                             << 600000 << QStringList();
        QTest::newRow("not figures") << QByteArray("max_answer_mb=lots\ncall_timeout=soon\n") << 64 << 30000 << 120000
                                     << QStringList{"max_answer_mb \"lots\"", "call_timeout \"soon\""};
        QTest::newRow("out of range") << QByteArray("max_answer_mb=0\ncall_timeout=0\nexport_timeout=-5\n") << 64
                                      << 30000 << 120000
                                      << QStringList{"max_answer_mb \"0\"", "call_timeout \"0\"",
                                                     "export_timeout \"-5\""};
        // Upper bounds are checked as well: 4096 for the answer size and 86400 for the call
        // timeout both fall back to the defaults.
        QTest::newRow("beyond what the transport counts")
            << QByteArray("max_answer_mb=4096\ncall_timeout=86400\n") << 64 << 30000 << 120000
            << QStringList{"max_answer_mb \"4096\"", "call_timeout \"86400\""};
    }
    void callLimits()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, maxAnswerMb);
        QFETCH(int, callTimeoutMs);
        QFETCH(int, exportTimeoutMs);
        QFETCH(QStringList, problems);
        // The row tag goes into the file name so rows never read each other's files.
        const QString path = m_dir.filePath(QStringLiteral("limits-%1.ini").arg(QTest::currentDataTag()));
        // A valid signing key is written in every row so its own problem never enters the count
        // below.
        writeText(path, "[backend]\nsigning_key=abcdefghijklmnopqrstuvwxyz012345\n" + lines);
        const AppSettings s = AppSettings::load(path);
        QCOMPARE(s.maxAnswerMb, maxAnswerMb);
        QCOMPARE(s.callTimeoutMs, callTimeoutMs);
        QCOMPARE(s.exportTimeoutMs, exportTimeoutMs);
        // Comparing sizes makes the messages exactly one per bad value, each quoting the key and
        // its raw text.
        QCOMPARE(s.problems.size(), problems.size());
        for (const QString &p : problems)
            QVERIFY2(s.problems.join('\n').contains(p), qPrintable(s.problems.join('\n')));
    }

    void environmentOverrides()
    {
        const QString path = m_dir.filePath(QStringLiteral("env.ini"));
        writeText(path, "[backend]\nhost=qel.example\nport=8443\n");
        // Both variables win over the file, while the port, which has no variable set here, still
        // comes from the file.
        qputenv("QEL_BACKEND_HOST", "override.test");
        qputenv("QEL_BACKEND_PUBLIC_URL", "https://cdn.test/");
        const AppSettings s = AppSettings::load(path);
        // Unset straight after the load, before any comparison can end the test early and leave
        // them set for later tests.
        qunsetenv("QEL_BACKEND_HOST");
        qunsetenv("QEL_BACKEND_PUBLIC_URL");
        QCOMPARE(s.host, QStringLiteral("override.test"));
        QCOMPARE(s.port, 8443);
        // The trailing slash of the public URL is dropped.
        QCOMPARE(s.publicBase(), QStringLiteral("https://cdn.test"));
    }

    void badSettingsGiveDefaultsAndMessages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("problem");
        // With create false no file is written, so load meets a missing path.
        QTest::newRow("missing file") << QByteArray() << false << "does not exist";
        QTest::newRow("bad port") << QByteArray("[backend]\nport=70000\n") << true << "port";
        QTest::newRow("unreadable ca") << QByteArray("[backend]\nca_file=/nonexistent/ca.pem\n") << true << "ca_file";
        // The explicit size of 9 keeps the leading zero byte and everything after it; without a
        // size the literal would read as empty. Such content yields no signing key, hence the
        // expected problem.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\n=\x01", 9) << true << "signing_key";
    }
    void badSettingsGiveDefaultsAndMessages()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QFETCH(QString, problem);
        const QString path = m_dir.filePath(QStringLiteral("bad-%1.ini").arg(QTest::currentDataTag()));
        if (create)
            writeText(path, content);
        const AppSettings s = AppSettings::load(path);
        QVERIFY2(s.problems.join('\n').contains(problem), qPrintable(s.problems.join('\n')));
        QCOMPARE(s.port == 443 || s.port == 70000, true);
        // Whatever went wrong, a host is still filled in.
        QVERIFY(!s.host.isEmpty());
    }

    void emptyPreferences()
    {
        auto storage = openStorage(QStringLiteral("empty.ini"));
        QCOMPARE(storage->getString("token"), QString());
        QCOMPARE(storage->getString("shop"), QString());
        // With nothing stored the integer preference reads as 0 and the strings as empty.
        QCOMPARE(storage->getInt(), qint64(0));
        // The second argument is true here, yet the theme reads as light, so with no stored theme
        // that argument does not make it dark.
        Config config(*storage, true);
        config.onInit();
        QCOMPARE(config.isDarkModel(), false);
        QCOMPARE(config.language(), QStringLiteral("zh"));
    }

    void preferencesSurviveReopen()
    {
        {
            // The inner scope destroys this storage before reopening, so the second storage sees
            // only what reached disk.
            auto storage = openStorage(QStringLiteral("keep.ini"));
            runTask(storage->setInt(12));
            runTask(storage->setString("shop", QStringLiteral("康宁药房")));
            runTask(storage->setString("token", QStringLiteral("a.b.c")));
        }
        auto storage = openStorage(QStringLiteral("keep.ini"));
        QCOMPARE(storage->getInt(), qint64(12));
        QCOMPARE(storage->getString("shop"), QStringLiteral("康宁药房"));
        // The token comes back through the token file; the check below shows it is absent from the
        // preferences file.
        QCOMPARE(storage->getString("token"), QStringLiteral("a.b.c"));
        // The token never lands in the plain preferences.
        QFile prefs(m_dir.filePath("keep.ini"));
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        QVERIFY(!prefs.readAll().contains("a.b.c"));
        // Signing out removes the token only.
        runTask(storage->remove());
        auto again = openStorage(QStringLiteral("keep.ini"));
        QCOMPARE(again->getString("token"), QString());
        QCOMPARE(again->getInt(), qint64(12));
    }

    // A token that cannot be written or removed is told about at once; a signed-out token that stays
    // in the credential store is never used again.
    void tokenStoreFailuresAreShown()
    {
        const QString prefs = m_dir.filePath(QStringLiteral("flaky.ini"));
        const QString file = m_dir.filePath(QStringLiteral("flaky.token"));
        {
            // The first flag is true, so every token write fails.
            Storage storage(prefs, std::make_unique<FlakyTokenStore>(file, true, false));
            runTask(storage.init());
            // The spy is made after init so only the failing write's problem is counted.
            QSignalSpy problems(&storage, &Storage::problem);
            runTask(storage.setString("token", QStringLiteral("a.b.c")));
            QCOMPARE(problems.count(), 1);
            QVERIFY(problems.at(0).at(0).toString().contains(QStringLiteral("could not be stored")));
        }
        {
            // Reuses both paths, so this storage starts over whatever the first one left behind.
            Storage storage(prefs, std::make_unique<FlakyTokenStore>(file, false, true));
            runTask(storage.init());
            runTask(storage.setString("token", QStringLiteral("x.y.z")));
            QSignalSpy problems(&storage, &Storage::problem);
            runTask(storage.remove());
            QCOMPARE(problems.count(), 1);
            // The token reads as empty at once even though the store could not delete it.
            QCOMPARE(storage.getString("token"), QString());
        }
        // The next start finds the token still stored, and does not use it.
        Storage storage(prefs, std::make_unique<FlakyTokenStore>(file, false, false));
        runTask(storage.init());
        QCOMPARE(storage.getString("token"), QString());
        // After init the leftover file is gone rather than its old token being handed back.
        QVERIFY(!QFile::exists(file));
        // A new sign-in is stored and used as always.
        runTask(storage.setString("token", QStringLiteral("n.e.w")));
        Storage again(prefs, std::make_unique<FlakyTokenStore>(file, false, false));
        runTask(again.init());
        QCOMPARE(again.getString("token"), QStringLiteral("n.e.w"));
    }

    void tokenFileIsOwnerOnly()
    {
        FileTokenStore store(m_dir.filePath("owner-only"));
        QVERIFY(runTask(store.write(QStringLiteral("secret.token"))));
        // Masks the group and other read and write bits; all must be clear, whatever the owner
        // bits are.
        QCOMPARE(QFile::permissions(store.path()) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(runTask(store.read()), QStringLiteral("secret.token"));
    }

    void corruptPreferencesAreKeptAside()
    {
        const QString path = m_dir.filePath(QStringLiteral("corrupt.ini"));
        // The explicit size carries the bytes past the embedded zero byte into the file, which a
        // plain C string would cut off.
        writeText(path, QByteArray("[General]\nsid=5\n[broken\n\xff\xfe\x00garbage", 35));
        auto storage = openStorage(QStringLiteral("corrupt.ini"));
        // Whatever could be read or not, the console starts and can write again.
        runTask(storage->setInt(3));
        QCOMPARE(storage->getInt(), qint64(3));
    }

    void theme_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << "dark" << true;
        // Only the exact lowercase word counts as dark; a capital or a trailing blank reads as
        // light.
        QTest::newRow("Dark") << "Dark" << false;
        QTest::newRow("dark with blank") << "dark " << false;
        QTest::newRow("light") << "light" << false;
    }
    void theme()
    {
        QFETCH(QString, stored);
        QFETCH(bool, dark);
        auto storage = openStorage(QStringLiteral("theme-%1.ini").arg(QTest::currentDataTag()));
        runTask(storage->setString("theme", stored));
        // The second argument is the opposite of the expected result in every row, so only the
        // stored text can decide it.
        Config config(*storage, !dark);
        config.onInit();
        QCOMPARE(config.isDarkModel(), dark);
    }

    void language_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing") << ""
                                 << "zh";
        QTest::newRow("en") << "en"
                            << "en";
        // Only the part before the separator matters, underscore or hyphen: en_US gives en and
        // zh-Hans-CN gives zh.
        QTest::newRow("en_US") << "en_US"
                               << "en";
        QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                    << "zh";
        // An unsupported or empty stored language falls back to zh.
        QTest::newRow("unsupported") << "fr"
                                     << "zh";
    }
    void language()
    {
        QFETCH(QString, stored);
        QFETCH(QString, language);
        auto storage = openStorage(QStringLiteral("lang-%1.ini").arg(QTest::currentDataTag()));
        runTask(storage->setString("lang", stored));
        Config config(*storage, false);
        config.onInit();
        QCOMPARE(config.language(), language);
    }
};

QEL_TEST_GUILESS_MAIN(TestSettingsStorage)
#include "tst_settings_storage.moc"

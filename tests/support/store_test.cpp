/*
 * Sets up and tears down the per-test environment, object store and scripted dialogs of StoreTest,
 * and writes files into its scratch folder.
 */
#include "support/store_test.h"

#include "services/app_settings.h"
#include "services/net_access.h"

#include <QFile>

void StoreTest::useScratchPictureCache()
{
    NetAccess::setCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
}

void StoreTest::startStore(bool publicLinksToStore)
{
    m_backend.clearScripts();
    m_env = std::make_unique<TestEnv>(&m_backend);
    m_store = std::make_unique<FakeObjectStore>();
    m_store->trustInSettings(m_backend.caFile());
    m_store->servePresign(m_backend);
    m_dialogs = std::make_unique<RecordingFileDialogs>();
    if (publicLinksToStore) {
        AppSettings s = AppSettings::current();
        s.publicUrl = m_store->base();
        AppSettings::setCurrent(s);
    }
}

void StoreTest::stopStore()
{
    // Torn down in reverse of startStore, so the dialogs hand back the previous file dialogs
    // before the environment goes.
    m_dialogs.reset();
    m_store.reset();
    m_env.reset();
}

QString StoreTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

#pragma once

#include "support/fake_backend.h"
#include "support/fake_object_store.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// Base of the picture and file tests: the fake backend with a test environment, a test object
// store that its Presign hands links to, scripted file dialogs and a scratch folder.
class StoreTest : public QObject {
protected:
    // From initTestCase: pictures are cached inside the scratch folder.
    void useScratchPictureCache();
    // From init: a fresh environment, store and dialogs; with publicLinksToStore, the public
    // picture links point at the test store.
    void startStore(bool publicLinksToStore);
    // From cleanup.
    void stopStore();
    // Writes bytes to name in the scratch folder and answers its path.
    QString writeFile(const QString &name, const QByteArray &bytes);

    FakeBackend m_backend;
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<FakeObjectStore> m_store;
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    QTemporaryDir m_dir;
};

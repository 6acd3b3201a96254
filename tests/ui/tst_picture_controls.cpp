// The picture controls over a test object store: the picture box, the avatar, the editable picture
// row with its five-picture limit, the read-only grid, the crop screen and the gallery, and the
// widget file dialogs.
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "app/widget_file_dialogs.h"
#include "controls/avatar_edit_widget.h"
#include "controls/avatar_widget.h"
#include "controls/crop_view.h"
#include "controls/gallery_widget.h"
#include "controls/image_widget.h"
#include "controls/logos_edit_widget.h"
#include "controls/logos_widget.h"
#include "i18n/translation.h"
#include "services/net_access.h"
#include "ui/app_theme.h"
#include "utils/crop.h"
#include "utils/file_util.h"
#include "utils/image_load.h"

#include "qcata.pb.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace test_pictures;

// Registered so that the data columns can carry these types.
Q_DECLARE_METATYPE(ImageWidgetType)
Q_DECLARE_METATYPE(ImageWidget::State)
Q_DECLARE_METATYPE(QelOss)
Q_DECLARE_METATYPE(AvatarWidget::State)

namespace {

// Path of the backend's remove call; the picture-row test counts requests on it to see which
// deletions reach the store.
const std::string kRemove = "/qcata.Mio/MioRemove";

// Returns a null image when the bytes are not a picture, because loadFromData then leaves img
// untouched.
QImage decoded(const QByteArray &bytes)
{
    QImage img;
    img.loadFromData(bytes);
    return img;
}

// Finds a visible top-level widget of type T by object name, or returns nullptr. QTRY loops use it
// to wait for dialogs and galleries that open as their own windows.
template <class T>
T *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->objectName() == name && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

class TestPictureControls : public StoreTest {
    Q_OBJECT
private:
    // A 3000 x 2000 JPEG built once in initTestCase and shared by the crop tests.
    QByteArray m_photo;

    // Counts the GET requests for one object path in the store's log; the caching tests use it to
    // tell a cache hit from a fetch.
    int gets(const QString &path) const
    {
        int n = 0;
        for (const auto &r : m_store->requests)
            n += r.method == QLatin1String("GET") && r.path == path ? 1 : 0;
        return n;
    }
    // Stores n JPEGs in the qelban bucket, each filled with its own hue (0, 60, 120 … degrees),
    // and returns the matching records in the same order. The object names differ only in their
    // last digit.
    LogosInfo storedList(int n)
    {
        LogosInfo list(QelOss::ban);
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("17000000000000%1.jpg").arg(i);
            QImage img = positional(QSize(300, 200));
            img.fill(QColor::fromHsv(i * 60, 160, 220));
            m_store->put(QStringLiteral("qelban"), name, jpeg(img));
            list.logos << LogoInfo(QelOss::ban, 0, false, name);
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        useScratchPictureCache();
        m_photo = jpeg(positional(QSize(3000, 2000)), 90);
    }
    // Each test gets a new store, an empty memory cache and an empty client picture cache, so
    // request counts start from zero.
    void init()
    {
        startStore(true);
        ImageLoad::clearMemoryCache();
        NetAccess::withClient(nullptr, [](HttpClient *client, const QString &) { client->pictures()->clear(); });
    }
    // Galleries opened by a grid click are top-level windows that no test variable owns, so they
    // are deleted here before the store stops.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<GalleryWidget *>(w))
                delete w;
        stopStore();
    }

    void pictureBox_data()
    {
        QTest::addColumn<ImageWidgetType>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<ImageWidget::State>("state");
        // STORE and FILE in these sources are replaced at run time by the store's base address and
        // the scratch folder. A source without the scheme must stay a placeholder and send no
        // request.
        QTest::newRow("packaged picture")
            << ImageWidgetType::asset << "assets/images/holder.png" << ImageWidget::State::shown;
        QTest::newRow("web picture") << ImageWidgetType::network << "STORE/qelgoods/5.jpg" << ImageWidget::State::shown;
        QTest::newRow("web text without http")
            << ImageWidgetType::network << "qelgoods/5.jpg" << ImageWidget::State::placeholder;
        QTest::newRow("web picture missing")
            << ImageWidgetType::network << "STORE/qelgoods/404.jpg" << ImageWidget::State::failed;
        QTest::newRow("web object is no picture")
            << ImageWidgetType::network << "STORE/qelgoods/text.jpg" << ImageWidget::State::failed;
        QTest::newRow("local file") << ImageWidgetType::file << "FILE/photo.jpg" << ImageWidget::State::shown;
        QTest::newRow("local file missing") << ImageWidgetType::file << "FILE/none.jpg" << ImageWidget::State::failed;
        QTest::newRow("packaged picture missing")
            << ImageWidgetType::asset << "assets/images/none.png" << ImageWidget::State::failed;
    }
    void pictureBox()
    {
        QFETCH(ImageWidgetType, type);
        QFETCH(QString, source);
        QFETCH(ImageWidget::State, state);
        // 5.jpg is a real picture, while text.jpg holds text under a picture name and must end as
        // failed, not shown.
        m_store->put(QStringLiteral("qelgoods"), QStringLiteral("5.jpg"), jpeg(positional(QSize(320, 240))));
        m_store->put(QStringLiteral("qelgoods"), QStringLiteral("text.jpg"), "not a picture");
        writeFile(QStringLiteral("photo.jpg"), jpeg(positional(QSize(200, 100))));
        source.replace(QStringLiteral("STORE"), m_store->base()).replace(QStringLiteral("FILE"), m_dir.path());

        ImageWidget box(source, type);
        box.setBoxSize(120, 90);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_COMPARE(box.state(), state);
        if (state == ImageWidget::State::placeholder)
            QVERIFY(m_store->requests.isEmpty());
        // Whatever the picture's own size, here 320 x 240 or 200 x 100, the box keeps the 120 x 90
        // set by setBoxSize and a radius of 6.
        QCOMPARE(box.radius(), 6.0);
        QCOMPARE(box.size(), QSize(120, 90));
    }

    void pictureBoxStates()
    {
        m_store->put(QStringLiteral("qelgoods"), QStringLiteral("5.jpg"), jpeg(positional(QSize(320, 240))));
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        const QString base = m_store->base();
        // One box per look for the screenshot: a shown picture, a placeholder without scheme, a
        // missing object and a packaged picture.
        const QList<QPair<QString, ImageWidgetType>> sources{{base + "/qelgoods/5.jpg", ImageWidgetType::network},
                                                             {"qelgoods/5.jpg", ImageWidgetType::network},
                                                             {base + "/qelgoods/404.jpg", ImageWidgetType::network},
                                                             {"assets/images/holder.png", ImageWidgetType::asset}};
        QList<ImageWidget *> boxes;
        for (const auto &[src, type] : sources) {
            auto *box = new ImageWidget(src, type);
            box->setBoxSize(120, 90);
            box->setFit(ImageFit::contain);
            row->addWidget(box);
            boxes << box;
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE(boxes[0]->state(), ImageWidget::State::shown);
        QTRY_COMPARE(boxes[2]->state(), ImageWidget::State::failed);
        QTRY_COMPARE(boxes[3]->state(), ImageWidget::State::shown);
        saveShot(&host, QStringLiteral("picture_box_states"));
    }

    // The GET count traces the caches. The first showing fetches (1). A second showing is answered
    // from memory (still 1). After memory is cleared the disk answers (still 1). An uncached box
    // fetches (2). An upload drops the cached copy, so the next showing fetches again (3).
    void cachingAsAsked()
    {
        const QString path = QStringLiteral("/qeltag/3.jpg");
        m_store->put(QStringLiteral("qeltag"), QStringLiteral("3.jpg"), jpeg(positional(QSize(300, 100))));
        const QString url = m_store->base() + path;
        const auto show = [&](bool cached) {
            auto box = std::make_unique<ImageWidget>(url, ImageWidgetType::network);
            box->setBoxSize(90, 30);
            box->setCached(cached);
            box->show();
            return box;
        };
        {
            auto first = show(true);
            QTRY_COMPARE(first->state(), ImageWidget::State::shown);
        }
        auto again = show(true);
        QTRY_COMPARE(again->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 1); // answered from the cache

        ImageLoad::clearMemoryCache();
        auto fromDisk = show(true);
        QTRY_COMPARE(fromDisk->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 1); // the disk cache answers too

        auto uncached = show(false);
        QTRY_COMPARE(uncached->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 2);

        // Overwriting the object drops it from the caches.
        QCOMPARE(
            runTask(FileUtil::up2Mio(QStringLiteral("qeltag"), QStringLiteral("3.jpg"), jpeg(positional({30, 10})))),
            FileUtil::kStored);
        auto afterUpload = show(true);
        QTRY_COMPARE(afterUpload->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 3);
        // The size of 30 x 10 shows the new object is the one displayed.
        QCOMPARE(afterUpload->image().size(), QSize(30, 10));
    }

    // A picture replaced while it was loading is not kept: the next showing fetches the new one.
    void replacedWhileLoadingIsNotCached()
    {
        const QString path = QStringLiteral("/qeltag/4.jpg");
        m_store->put(QStringLiteral("qeltag"), QStringLiteral("4.jpg"), jpeg(positional(QSize(300, 100))));
        const QString url = m_store->base() + path;
        const auto show = [&] {
            auto box = std::make_unique<ImageWidget>(url, ImageWidgetType::network);
            box->setBoxSize(90, 30);
            box->setCached(true);
            box->show();
            return box;
        };
        m_store->pieceDelayMs = 500; // the old picture's pieces come slowly
        auto old = show();
        // Once the GET has started, the remaining pieces come quickly again, and the object is
        // replaced while the old load is still running.
        QTRY_COMPARE(gets(path), 1);
        m_store->pieceDelayMs = 5;
        QCOMPARE(
            runTask(FileUtil::up2Mio(QStringLiteral("qeltag"), QStringLiteral("4.jpg"), jpeg(positional({30, 10})))),
            FileUtil::kStored);
        // The upload has already returned while the old load is still in flight.
        QCOMPARE(old->state(), ImageWidget::State::loading);
        QTRY_COMPARE(old->state(), ImageWidget::State::shown);
        QCOMPARE(old->image().size(), QSize(90, 30)); // the old picture, decoded to the box

        // The old bytes were not kept. The next showing fetches again (2 GETs) and gets the 30 x
        // 10 picture, and after memory is cleared the disk answers with the new picture without a
        // third GET.
        auto next = show();
        QTRY_COMPARE(next->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 2);
        // A 300 x 100 picture is decoded down to the 90 x 30 box, while the 30 x 10 one keeps its
        // own size.
        QCOMPARE(next->image().size(), QSize(30, 10));
        ImageLoad::clearMemoryCache();
        auto fromDisk = show();
        QTRY_COMPARE(fromDisk->state(), ImageWidget::State::shown);
        QCOMPARE(gets(path), 2);
        QCOMPARE(fromDisk->image().size(), QSize(30, 10));
    }

    void avatar_data()
    {
        QTest::addColumn<QelOss>("oss");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<AvatarWidget::State>("state");
        // fallback is the asset expected once loading ends: empty when the picture shows, and
        // different for user and merchant pictures.
        QTest::addColumn<QString>("fallback");
        QTest::newRow("stored user picture") << QelOss::user << true << false << AvatarWidget::State::shown << "";
        QTest::newRow("user picture fails")
            << QelOss::user << false << false << AvatarWidget::State::failed << ":/assets/images/avatar.jpg";
        QTest::newRow("merchant picture fails")
            << QelOss::shop << false << false << AvatarWidget::State::failed << ":/assets/images/default.png";
        QTest::newRow("picked picture shows its bytes")
            << QelOss::shop << false << true << AvatarWidget::State::shown << "";
    }
    void avatar()
    {
        QFETCH(QelOss, oss);
        QFETCH(bool, stored);
        QFETCH(bool, picked);
        QFETCH(AvatarWidget::State, state);
        QFETCH(QString, fallback);
        // The record's bucket and file decide where the stored rows put the object.
        LogoInfo logo(oss, 31);
        if (stored)
            m_store->put(logo.bucket(), logo.file(), jpeg(positional(QSize(100, 100))));
        // A picked record carries its own bytes, so the avatar must show them without any request.
        if (picked) {
            logo._rawBytes = jpeg(positional(QSize(64, 64)));
            logo._isPicked = true;
        }
        AvatarWidget avatar(logo, 30);
        // A width factor of 2 on a 30-pixel avatar gives a size hint of 60 x 30.
        avatar.setWidthFactor(2).setRadius(5);
        QCOMPARE(avatar.sizeHint(), QSize(60, 30));
        avatar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&avatar));
        // While loading, every stored-picture row falls back to default.png; only after a failure
        // does a user picture switch to its own fallback.
        if (!picked)
            QCOMPARE(avatar.fallbackAsset(), QStringLiteral(":/assets/images/default.png")); // while loading
        QTRY_COMPARE(avatar.state(), state);
        QCOMPARE(avatar.fallbackAsset(), fallback);
        QCOMPARE(avatar.size(), QSize(60, 30));
        if (picked)
            QVERIFY(m_store->requests.isEmpty());
    }

    void avatarLooks()
    {
        // Only user picture 1 is stored, so the second user avatar and the merchant avatar end as
        // failed.
        m_store->put(QStringLiteral("qeluser"), QStringLiteral("1.jpg"), jpeg(positional(QSize(200, 200))));
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        QList<AvatarWidget *> avatars;
        for (const LogoInfo &logo : {LogoInfo(QelOss::user, 1), LogoInfo(QelOss::user, 2), LogoInfo(QelOss::shop, 3)}) {
            auto *a = new AvatarWidget(logo, 100);
            a->setRadius(8);
            row->addWidget(a);
            avatars << a;
        }
        host.show();
        QTRY_COMPARE(avatars[0]->state(), AvatarWidget::State::shown);
        QTRY_COMPARE(avatars[1]->state(), AvatarWidget::State::failed);
        QTRY_COMPARE(avatars[2]->state(), AvatarWidget::State::failed);
        saveShot(&host, QStringLiteral("avatar_states"));
    }

    // Four pictures show the add tile; a fifth hides it; deleting one brings it back.
    void pictureRowLimit()
    {
        QObject owner;
        LogosInfo list = storedList(4);
        LogosEditWidget row(&list, &owner);
        int changes = 0;
        // The callback receives the same list the row was built on, not a copy.
        row.setOnChanged([&](LogosInfo &l) {
            QCOMPARE(&l, &list);
            ++changes;
        });
        row.resize(700, 300);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(row.hasAddTile());
        QCOMPARE(row.tileCount(), 4);
        // Every stored tile must reach state 1 before the screenshot.
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE(row.tileState(i), 1);
        saveShot(&row, QStringLiteral("logos_edit_four"));

        // The fake dialog hands out an 800 x 600 picture, and the fake navigation answers the crop
        // route with a 600 x 600 one. The row must store the cropped bytes, not the picked ones.
        const QByteArray picked = jpeg(positional(QSize(800, 600)));
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_dialogs->pictures.push_back(writeFile(QStringLiteral("new.jpg"), picked));
        m_env->navigation.nextResult = cropped;
        auto *add = row.findChild<QWidget *>(QStringLiteral("addImgButton"));
        QVERIFY(add);
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(list.size(), 5);
        QTRY_COMPARE(changes, 1);
        QVERIFY(!row.hasAddTile());
        // The added record is in the ban bucket, has no file name and is not by id, since it has
        // not been stored yet. The crop route received ratio 1.0 and the picked bytes.
        const LogoInfo &added = list.logos.last();
        QCOMPARE(added.oss, QelOss::ban);
        QVERIFY(!added.byId);
        QVERIFY(added.fileName.isEmpty());
        QCOMPARE(added._rawBytes, cropped);
        QCOMPARE(m_env->navigation.lastRoute(), Crop::kRoute);
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), 1.0);
        QCOMPARE(m_env->navigation.moves.last().args.value("bytes").toByteArray(), picked);

        // At five pictures the add tap returns without opening a picker, so the picture-dialog
        // count stays 1. The wrapper only gives runTask a value to return.
        QVERIFY(!runTask([](LogosEditWidget &r) -> QCoro::Task<bool> {
            co_await r.onAddTap(); // a sixth is not taken
            co_return false;
        }(row)));
        QCOMPARE(list.size(), 5);
        QCOMPARE(m_dialogs->count(QStringLiteral("picture")), 1);
        for (int i = 0; i < 5; ++i)
            QTRY_COMPARE(row.tileState(i), 1);
        saveShot(&row, QStringLiteral("logos_edit_five"));

        // The new picture was never stored: deleting it touches no object.
        const size_t removals = m_backend.requests(kRemove).size();
        QTest::mouseClick(row.findChild<QWidget *>(QStringLiteral("logoDelete4")), Qt::LeftButton);
        QTRY_COMPARE(list.size(), 4);
        QVERIFY(row.hasAddTile());
        QTest::qWait(100);
        QCOMPARE(m_backend.requests(kRemove).size(), removals);

        // A stored one is removed from the store at once.
        const QString first = list.logos[0].fileName;
        QTest::mouseClick(row.findChild<QWidget *>(QStringLiteral("logoDelete0")), Qt::LeftButton);
        QCOMPARE(list.size(), 3);
        QVERIFY(m_backend.waitForRequests(kRemove, removals + 1));
        const auto removed = m_backend.lastRequest<qcata::MioReq>(kRemove);
        QCOMPARE(removed.bucketname(), std::string("qelban"));
        QCOMPARE(removed.objectname(), first.toStdString());
        QCOMPARE(changes, 3);
    }

    void pictureRowChangeKeepsName()
    {
        QObject owner;
        LogosInfo list = storedList(2);
        LogosEditWidget row(&list, &owner);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // Changing a stored picture replaces its bytes with the cropped ones and marks it picked,
        // but keeps its file name.
        const QString name = list.logos[1].fileName;
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_dialogs->pictures.push_back(writeFile(QStringLiteral("other.jpg"), jpeg(positional(QSize(900, 900)))));
        m_env->navigation.nextResult = cropped;
        QTest::mouseClick(row.findChild<QWidget *>(QStringLiteral("logoPicture1")), Qt::LeftButton);
        QTRY_VERIFY(list.logos[1].isPicked());
        QTRY_COMPARE(list.logos[1]._rawBytes, cropped);
        QCOMPARE(list.logos[1].fileName, name);

        // Cancelled picks change nothing.
        int changes = 0;
        // The one queued picture was used by the tap above, so both taps below get no file.
        row.setOnChanged([&](LogosInfo &) { ++changes; });
        runTask(row.onChgTap(0));
        runTask(row.onAddTap());
        QCOMPARE(changes, 0);
        QCOMPARE(list.size(), 2);
        QVERIFY(!list.logos[0].isPicked());
    }

    void pictureRowOutlivedByNothing()
    {
        auto owner = std::make_unique<QObject>();
        auto list = std::make_unique<LogosInfo>(storedList(1));
        LogosEditWidget row(list.get(), owner.get());
        // hold keeps the picker open until release, so the owner and the list can be destroyed
        // while the tap is suspended.
        m_dialogs->hold = true;
        auto task = row.onAddTap();
        QCOMPARE(m_dialogs->openCount(), 1);
        owner.reset(); // the screen's controller goes while the picker is open
        list.reset();
        // The late answer must not reach the destroyed list: the task finishes and the row shows
        // no tiles.
        m_dialogs->release(writeFile(QStringLiteral("late.jpg"), jpeg(positional(QSize(50, 50)))));
        runTask(std::move(task));
        QCOMPARE(row.tileCount(), 0);
    }

    // Loads given up while their connections are still being set up do not hold back later ones.
    void abortedLoadsDoNotStallOthers()
    {
        // The first four loads are started and then deleted before they can finish, after the
        // second four have started. All four of the second loads must still emit loaded within 10
        // seconds.
        LogosInfo list = storedList(4);
        QList<ImageLoad *> first;
        QList<ImageLoad *> second;
        int done = 0;
        for (const auto &l : list.logos) {
            first << ImageLoad::network(l.url(), false, QSize(100, 100), nullptr);
            first.last()->start();
        }
        for (const auto &l : list.logos) {
            auto *job = ImageLoad::network(l.url(), false, QSize(100, 100), nullptr);
            // done is captured by reference; the second jobs are deleted at the end of the
            // function while done is still alive.
            connect(job, &ImageLoad::loaded, this, [&done] { ++done; });
            job->start();
            second << job;
        }
        qDeleteAll(first);
        QTRY_COMPARE_WITH_TIMEOUT(done, 4, 10000);
        qDeleteAll(second);
    }

    void pictureGrid()
    {
        LogosInfo list = storedList(4);
        LogosWidget grid(list.logos);
        // At 390 pixels wide the grid lays its cells 5 pixels apart and wraps the fourth cell to a
        // second row at x 0, while keeping the set height of 120.
        grid.resize(390, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.height(), 120);
        QCOMPARE(grid.count(), 4);
        const int side = grid.cell(0)->width();
        QCOMPARE(grid.cell(1)->x() - grid.cell(0)->x(), side + 5);
        QCOMPARE(grid.cell(3)->y(), side + 5);
        QCOMPARE(grid.cell(3)->x(), 0);
        QVERIFY(grid.cell(0)->cached());
        QTRY_COMPARE(grid.cell(0)->state(), ImageWidget::State::shown);
        saveShot(&grid, QStringLiteral("logos_grid"));

        QSignalSpy asked(&grid, &LogosWidget::galleryRequested);
        // Clicking cell 1 asks for a gallery of that one picture, starting at index 0, and opens
        // it as a top-level window named galleryPage; cleanup deletes it.
        QTest::mouseClick(grid.cell(1), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toStringList(), QStringList{list.logos[1].url()});
        QCOMPARE(asked[0][1].toInt(), 0);
        auto *gallery = topLevel<GalleryWidget>(QStringLiteral("galleryPage"));
        QVERIFY(gallery);
        QCOMPARE(gallery->count(), 1);
        gallery->close();
    }

    void cropScreenSaves()
    {
        // Ratio 1.0 on the 3000 x 2000 photo gives the largest square, 2000 x 2000, centred at x =
        // (3000 - 2000) / 2 = 500.
        AvatarEditWidget page(m_photo, 1.0);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CropView *editor = page.editor();
        QTRY_VERIFY(editor->isReady());
        QCOMPARE(editor->pictureSize(), QSize(3000, 2000));
        QCOMPARE(editor->cropRect(), QRectF(500, 0, 2000, 2000)); // the largest square, centred
        const QRectF frame = editor->frameRect();
        QVERIFY(qAbs(frame.width() - frame.height()) < 0.01);
        saveShot(&page, QStringLiteral("crop_screen"));

        // Zoom twice about the frame's centre, then move the picture a little.
        editor->zoom(2.0, frame.center());
        // Doubling the zoom halves the crop to 1000 x 1000 about the same centre (1500, 1000), so
        // it starts at (1000, 500).
        QCOMPARE(editor->cropRect(), QRectF(1000, 500, 1000, 1000));
        editor->movePicture(QPointF(frame.width() / 10, 0)); // picture to the right: the frame sees further left
        // The frame spans 1000 picture pixels, so moving the picture by a tenth of the frame's
        // width shifts the crop 100 pixels left, to x = 900.
        QCOMPARE(editor->cropRect(), QRectF(900, 500, 1000, 1000));
        saveShot(&page, QStringLiteral("crop_screen_zoomed"));

        QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("cropSaveButton")), Qt::LeftButton);
        QTRY_COMPARE(m_env->navigation.moves.size(), 1);
        const auto &move = m_env->navigation.moves.last();
        QCOMPARE(move.op, QStringLiteral("back"));
        // The saved result comes back through the navigation as bytes that decode to a 600 x 600
        // square.
        const QImage out = decoded(move.result.toByteArray());
        QCOMPARE(out.size(), QSize(600, 600));
        // Output pixel (5, 300) maps to 900 + 5 x 1000 / 600 ≈ 908 and 500 + 300 x 1000 / 600 =
        // 1000 in the source; the tolerance of 12 allows for JPEG loss.
        QVERIFY(colourDistance(out.pixelColor(5, 300), positionalAt(QSize(3000, 2000), 908, 1000)) <= 12);
        // Exactly one busy message is shown, then success, and input is unblocked afterwards.
        QVERIFY(m_env->loading.texts(QStringLiteral("busy")).size() == 1);
        QTRY_VERIFY(m_env->loading.events.last().kind == QLatin1String("success") ||
                    m_env->loading.texts(QStringLiteral("success")).size() == 1);
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    void cropFrameStaysOnThePicture()
    {
        AvatarEditWidget page(jpeg(positional(QSize(1200, 800))), 3.0);
        page.resize(800, 600);
        page.show();
        CropView *editor = page.editor();
        QTRY_VERIFY(editor->isReady());
        // Ratio 3 on 1200 x 800 uses the full width: 1200 x 400, centred at y = (800 - 400) / 2 =
        // 200.
        QCOMPARE(editor->cropRect(), QRectF(0, 200, 1200, 400));
        editor->zoom(0.2, editor->frameRect().center()); // cannot show more than the picture
        QCOMPARE(editor->cropRect(), QRectF(0, 200, 1200, 400));
        editor->zoom(1000, editor->frameRect().center()); // nor fewer than a few dozen pixels
        QVERIFY(editor->cropRect().height() >= 32 - 0.01);
        // A huge move is clamped, leaving the crop in the picture's bottom-right corner.
        editor->movePicture(QPointF(-100000, -100000));
        QCOMPARE(editor->cropRect().right(), 1200.0);
        QCOMPARE(editor->cropRect().bottom(), 800.0);
        // Key 0 restores the starting crop, yet the state still counts as changed and keeps ratio
        // 3.
        QTest::keyClick(editor, Qt::Key_0);
        QCOMPARE(editor->cropRect(), QRectF(0, 200, 1200, 400));
        QCOMPARE(editor->state().ratio, std::optional<double>(3.0));
        QVERIFY(editor->state().changed);

        // A ratio not above 0 takes the picture's own: the frame is the whole picture.
        AvatarEditWidget free(jpeg(positional(QSize(1200, 800))), 0);
        free.show();
        QTRY_VERIFY(free.editor()->isReady());
        QCOMPARE(free.editor()->cropRect(), QRectF(0, 0, 1200, 800));
        QVERIFY(!free.editor()->state().changed);
        // The picture's own ratio is 1200 / 800 = 1.5.
        QCOMPARE(*free.editor()->state().ratio, 1.5);
    }

    void cropScreenGoesBackWithoutBytes()
    {
        AvatarEditWidget page(m_photo, 1.0);
        page.show();
        QTest::mouseClick(page.findChild<QWidget *>(QStringLiteral("backButton")), Qt::LeftButton);
        QCOMPARE(m_env->navigation.moves.size(), 1);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        // Going back without saving returns no result; Esc goes back the same way and makes a
        // second move.
        QVERIFY(!m_env->navigation.moves.last().result.isValid());
        QTest::keyClick(&page, Qt::Key_Escape);
        QCOMPARE(m_env->navigation.moves.size(), 2);
    }

    void cropOfNoPictureStays()
    {
        // Bytes that are not a picture leave the editor failed. Saving then shows an error,
        // navigates nowhere and unblocks input.
        AvatarEditWidget page(QByteArray("this is not a picture"), 1.0);
        page.resize(600, 400);
        page.show();
        QTRY_VERIFY(page.editor()->hasFailed());
        saveShot(&page, QStringLiteral("crop_screen_failed"));
        runTask(page.onSave());
        QTRY_VERIFY(m_env->loading.has(QStringLiteral("error"), trText(QStringLiteral("botton_save_fail"))));
        QVERIFY(m_env->navigation.moves.isEmpty());
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // The crop route opened from a picture record replaces its bytes only when saved.
    void openCropperReplacesBytes()
    {
        // An invalid crop result returns false and keeps the bytes. A byte result returns true and
        // replaces them, and the route received the ratio that was passed in.
        LogoInfo logo(QelOss::shop, 2);
        logo._rawBytes = "original";
        logo._isPicked = true;
        m_env->navigation.nextResult = QVariant();
        QVERIFY(!runTask(logo.openCropper(1.0)));
        QCOMPARE(logo._rawBytes, QByteArray("original"));
        m_env->navigation.nextResult = QByteArray("cropped");
        QVERIFY(runTask(logo.openCropper(2.0)));
        QCOMPARE(logo._rawBytes, QByteArray("cropped"));
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), 2.0);
    }

    void gallery()
    {
        // Three stored pictures plus one missing picture give four pages, opened at index 1.
        LogosInfo list = storedList(3);
        QStringList urls;
        for (const auto &l : list.logos)
            urls << l.url();
        urls << m_store->base() + QStringLiteral("/qelban/missing.jpg");
        GalleryWidget gallery(urls, 1);
        gallery.resize(800, 500);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        QCOMPARE(gallery.currentIndex(), 1);
        QTRY_VERIFY(gallery.pageLoaded(1));
        QCOMPARE(gallery.pageProgress(1), 1.0);
        QTest::qWait(300);
        saveShot(&gallery, QStringLiteral("gallery"));

        // Zoom runs from the whole picture to four times the size that covers the page.
        QCOMPARE(gallery.zoomLevel(), 1.0);
        // zoomBy clamps its result: a factor of 100 stops at the upper bound of about 4.27, and
        // 0.001 stops at 1.0.
        gallery.zoomBy(100, QPointF(400, 250));
        // A 300 x 200 picture fitted into 800 x 500 is 750 x 500; covering needs 800 / 750.
        QCOMPARE(gallery.zoomLevel(), 4.0 * 800.0 / 750.0);
        gallery.zoomBy(0.001, QPointF(400, 250));
        QCOMPARE(gallery.zoomLevel(), 1.0);

        QTest::keyClick(&gallery, Qt::Key_Right);
        QCOMPARE(gallery.currentIndex(), 2);
        QTest::keyClick(&gallery, Qt::Key_Right);
        QCOMPARE(gallery.currentIndex(), 3);
        // The missing picture's page ends as failed.
        QTRY_VERIFY(gallery.pageFailed(3));
        QTest::keyClick(&gallery, Qt::Key_Right); // the end: it bounces back
        QCOMPARE(gallery.currentIndex(), 3);
        // A wheel turn upward, with an angle delta of +120, goes back one page.
        QWheelEvent up(QPointF(400, 250), gallery.mapToGlobal(QPointF(400, 250)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&gallery, &up);
        QCOMPARE(gallery.currentIndex(), 2);

        // A drag of more than a quarter of the width turns the page.
        QTest::mousePress(&gallery, Qt::LeftButton, {}, QPoint(600, 250));
        QTest::mouseMove(&gallery, QPoint(500, 250));
        // The drag covers 300 pixels, more than the 200 that a quarter of the 800-pixel width
        // requires.
        QTest::mouseMove(&gallery, QPoint(300, 250));
        QTest::mouseRelease(&gallery, Qt::LeftButton, {}, QPoint(300, 250));
        QCOMPARE(gallery.currentIndex(), 3);

        // A click closes it.
        QTest::mouseClick(&gallery, Qt::LeftButton, {}, QPoint(400, 250));
        QVERIFY(!gallery.isVisible());
    }

    void galleryShowsProgress()
    {
        // A 1600 x 1200 JPEG sent in six pieces 200 ms apart keeps the load in progress long
        // enough to read a progress strictly between 0 and 1.
        m_store->put(QStringLiteral("qelban"), QStringLiteral("slow.jpg"), jpeg(positional(QSize(1600, 1200)), 100));
        m_store->chunks = 6;
        m_store->pieceDelayMs = 200;
        GalleryWidget gallery({m_store->base() + QStringLiteral("/qelban/slow.jpg")}, 0);
        gallery.resize(400, 300);
        gallery.show();
        QTRY_VERIFY(gallery.pageProgress(0) > 0 && gallery.pageProgress(0) < 1);
        saveShot(&gallery, QStringLiteral("gallery_loading"));
        QTRY_VERIFY_WITH_TIMEOUT(gallery.pageLoaded(0), 10000);
        QTest::keyClick(&gallery, Qt::Key_Escape);
        QVERIFY(!gallery.isVisible());
    }

    void widgetDialogs()
    {
        m_dialogs.reset(); // the real dialogs this time
        // Each dialog is found as a top-level QFileDialog by its object name; accepting returns
        // the chosen path, and rejecting returns an empty string.
        WidgetFileDialogs dialogs;
        QVERIFY(WidgetFileDialogs::pictureFilter().contains(QStringLiteral("*.jpg")));
        QVERIFY(WidgetFileDialogs::pictureFilter().contains(QStringLiteral("*.png")));
        const QString photo = writeFile(QStringLiteral("pick.png"), png(positional(QSize(10, 10))));

        QString picked = QStringLiteral("unset");
        // Each coroutine lambda is called at once and its task kept in a local, so the dialog
        // opens now and the answer lands in the string when it closes.
        auto pick = [](WidgetFileDialogs &d, QString &out) -> QCoro::Task<> { out = co_await d.pickPicture(); }(dialogs,
                                                                                                                picked);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = topLevel<QFileDialog>(QStringLiteral("pickPictureDialog"))));
        dialog->setDirectory(m_dir.path());
        dialog->selectFile(photo);
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_COMPARE(picked, photo);

        QString folder = QStringLiteral("unset");
        auto choose = [](WidgetFileDialogs &d, QString &out) -> QCoro::Task<> {
            out = co_await d.chooseFolder();
        }(dialogs, folder);
        QTRY_VERIFY((dialog = topLevel<QFileDialog>(QStringLiteral("chooseFolderDialog"))));
        dialog->reject();
        QTRY_COMPARE(folder, QString());

        QString saved = QStringLiteral("unset");
        auto save = [](WidgetFileDialogs &d, QString &out) -> QCoro::Task<> {
            out = co_await d.saveFile(QStringLiteral("qrcode.png"), QStringLiteral("PNG (*.png)"));
        }(dialogs, saved);
        QTRY_VERIFY((dialog = topLevel<QFileDialog>(QStringLiteral("saveFileDialog"))));
        // The save dialog starts with the suggested file name selected.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("qrcode.png"));
        dialog->reject();
        QTRY_COMPARE(saved, QString());
    }

    // A new account may have no Documents, Downloads or Pictures folder yet: a dialog then opens in
    // the home folder, where a file can be saved and a folder chosen, and in its usual folder once
    // that exists.
    void dialogsOpenInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("usual");
        QTest::newRow("save a file") << "save"
                                     << "Documents";
        QTest::newRow("choose a folder") << "folder"
                                         << "Downloads";
        QTest::newRow("pick a picture") << "picture"
                                        << "Pictures";
    }
    void dialogsOpenInAFolderThatExists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, usual);
        m_dialogs.reset(); // the real dialogs
        QTemporaryDir home;
        // The scope guard restores HOME and XDG_CONFIG_HOME, so even a failed check that returns
        // early leaves the environment as it was.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        // HOME points at an empty temporary folder, so on the first pass the usual folder does not
        // exist.
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME"); // no user-dirs.dirs: the usual folders are in the home folder
        const QString name = kind == QLatin1String("save")     ? QStringLiteral("saveFileDialog")
                             : kind == QLatin1String("folder") ? QStringLiteral("chooseFolderDialog")
                                                               : QStringLiteral("pickPictureDialog");
        // On the first pass the usual folder is missing and the dialog must open in the home
        // folder; on the second pass the folder is created and the dialog must open there.
        for (const bool exists : {false, true}) {
            if (exists)
                QVERIFY(QDir(home.path()).mkdir(usual));
            const QString folder = exists ? home.filePath(usual) : home.path();
            WidgetFileDialogs dialogs;
            QString answer = QStringLiteral("unset");
            auto task = [](WidgetFileDialogs &d, QString kind, QString &out) -> QCoro::Task<> {
                if (kind == QLatin1String("save"))
                    out = co_await d.saveFile(QStringLiteral("requ(2024-04-01)-(2024-06-30).xlsx"),
                                              QStringLiteral("XLSX (*.xlsx)"));
                else if (kind == QLatin1String("folder"))
                    out = co_await d.chooseFolder();
                else
                    out = co_await d.pickPicture();
            }(dialogs, kind, answer);
            QFileDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = topLevel<QFileDialog>(name)));
            QCOMPARE(QDir::cleanPath(dialog->directory().absolutePath()), folder);
            // The picture dialog is checked only for its starting folder and then rejected.
            if (kind == QLatin1String("picture")) {
                dialog->reject();
                QTRY_COMPARE(answer, QString());
                continue;
            }
            // The dialog's own button takes the folder (选择 / 保存), and the answer is in it.
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            // The save dialog accepts with its Save button, the folder dialog with its Open
            // button.
            QPushButton *accept = buttons->button(kind == QLatin1String("save") ? QDialogButtonBox::Save
                                                                                 : QDialogButtonBox::Open);
            QVERIFY(accept);
            // Waits until the button is enabled before clicking it.
            QTRY_VERIFY(accept->isEnabled());
            QTest::mouseClick(accept, Qt::LeftButton);
            // A save answers the folder plus the suggested file name; a folder choice answers the
            // folder itself.
            const QString expected = kind == QLatin1String("save")
                                         ? folder + QStringLiteral("/requ(2024-04-01)-(2024-06-30).xlsx")
                                         : folder;
            QTRY_COMPARE(QDir::cleanPath(answer), expected);
        }
    }
};

QEL_TEST_MAIN(TestPictureControls)
#include "tst_picture_controls.moc"

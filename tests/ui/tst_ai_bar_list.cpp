// The list of bars the health-assistant screens share: its model, what a click on each part of a
// line asks for, and the keys.
#include "components/awe_bar_list_view.h"
#include "models/awe_model.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using Part = AweBarDelegate::Part;

class TestAiBarList : public QObject {
    Q_OBJECT
private:
    static QList<AweBarListView::Row> threeRows()
    {
        // A choice line, an indicator line and a line with no kind whose long title has to be
        // elided.
        return {{kAweChoice, QStringLiteral("持续多久了")},
                {kAweIndicator, QStringLiteral("体温")},
                {std::nullopt, QStringLiteral("一个很长很长很长很长很长很长很长很长很长很长很长的标题")}};
    }

private slots:
    void initTestCase() { AppTheme::instance().apply(AppTheme::light()); }

    void modelPassesTheTester()
    {
        AweBarListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The second argument selects row 1.
        model.setRows(threeRows(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(1), AweBarListModel::KindRole).toLongLong(), qint64(kAweIndicator));
        // A row without a kind gives an invalid KindRole value.
        QVERIFY(!model.data(model.index(2), AweBarListModel::KindRole).isValid());
        QVERIFY(model.data(model.index(1), AweBarListModel::SelectedRole).toBool());
        // Same size: changed in place; another size: reset; a selection outside the rows is none.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        auto rows = threeRows();
        rows[0].label = QStringLiteral("疼痛程度");
        model.setRows(rows, 1);
        // Setting rows of the same count with selection 1 changes row 0 (new label) and row 1
        // (selected), with no reset.
        QCOMPARE(changed.size(), 2); // the changed line and the selected one
        QCOMPARE(reset.size(), 0);
        // Two rows with selection 5 is a new size, so the model resets, and 5 lies outside the
        // rows, so nothing is selected.
        model.setRows(rows.mid(0, 2), 5);
        QCOMPARE(reset.size(), 1);
        // -1 stands for no selection.
        QCOMPARE(model.selected(), -1);
    }

    void clicksAskForWhatTheirPartDoes_data()
    {
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("signal");
        QTest::newRow("bar") << true << int(Part::bar) << "tapped";
        QTest::newRow("up") << true << int(Part::up) << "up";
        QTest::newRow("down") << true << int(Part::down) << "down";
        QTest::newRow("bin") << true << int(Part::remove) << "delete";
        QTest::newRow("bar without arrows") << false << int(Part::bar) << "tapped";
        QTest::newRow("bin without arrows") << false << int(Part::remove) << "delete";
    }
    void clicksAskForWhatTheirPartDoes()
    {
        QFETCH(bool, arrows);
        QFETCH(int, part);
        QFETCH(QString, signal);
        AweBarListView view;
        // Without arrows the line has only its bar and bin parts.
        view.setShowArrows(arrows);
        view.resize(400, 200);
        view.setRows(threeRows(), 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy tapped(&view, &AweBarListView::tapped);
        QSignalSpy up(&view, &AweBarListView::upRequested);
        QSignalSpy down(&view, &AweBarListView::downRequested);
        QSignalSpy removed(&view, &AweBarListView::deleteRequested);
        const QRect rect = view.partRect(2, Part(part));
        QVERIFY(rect.isValid());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(tapped.size(), signal == "tapped" ? 1 : 0);
        QCOMPARE(up.size(), signal == "up" ? 1 : 0);
        QCOMPARE(down.size(), signal == "down" ? 1 : 0);
        QCOMPARE(removed.size(), signal == "delete" ? 1 : 0);
        for (QSignalSpy *spy : {&tapped, &up, &down, &removed})
            if (!spy->isEmpty())
                QCOMPARE(spy->first().first().toInt(), 2);
        if (!arrows)
            QVERIFY(!view.partRect(2, Part::up).isValid());
        // A press on one line released on another does nothing.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.partRect(0, Part::bar).center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.partRect(1, Part::bar).center());
        QCOMPARE(tapped.size(), signal == "tapped" ? 1 : 0);
        if (arrows)
            saveShot(&view, "ai-bar-list");
    }

    void keys()
    {
        AweBarListView view;
        view.resize(400, 200);
        view.setRows(threeRows(), 1);
        view.show();
        view.setFocus();
        QSignalSpy tapped(&view, &AweBarListView::tapped);
        QSignalSpy down(&view, &AweBarListView::downRequested);
        QSignalSpy removed(&view, &AweBarListView::deleteRequested);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(tapped.takeFirst().first().toInt(), 2);
        QTest::keyClick(&view, Qt::Key_Up);
        QCOMPARE(tapped.takeFirst().first().toInt(), 0);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(down.takeFirst().first().toInt(), 1);
        QCOMPARE(tapped.takeFirst().first().toInt(), 2); // the moved line stays selected
        QTest::keyClick(&view, Qt::Key_Delete);
        // Delete asks to remove the selected line, still 1.
        QCOMPARE(removed.takeFirst().first().toInt(), 1);
        // The last line cannot go further down; Enter selects the line with the focus.
        view.setRows(threeRows(), 2);
        QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Down);
        QVERIFY(down.isEmpty());
        QVERIFY(tapped.isEmpty());
        // Return asks for the selected line, 2.
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(tapped.takeFirst().first().toInt(), 2);
    }
};

QEL_TEST_MAIN(TestAiBarList)
#include "tst_ai_bar_list.moc"

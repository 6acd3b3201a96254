// bench_tree_view [--runs N] [--frames N]
//
// The same 10,000 nodes (16 roots, 24 children each, 25 grandchildren each) shown by TreeView and by
// QTreeView over a QStandardItemModel, in one 360 x 800 view each, same font, same folder icon:
//   build      the nodes or items, the view, and the first frame of the collapsed tree
//   expand all every parent opened (for TreeView: new node values, a new controller, the
//              animation skipped) and the next frame
//   frame      one frame of the fully expanded tree scrolled to the middle, drawn again
//   scroll     one frame after scrolling by a page
// Frames are drawn into an image with QWidget::render. Medians over the runs.
#include "controls/icon_widget.h"
#include "controls/tree_view.h"
#include "pages/pub/cata_page.h"
#include "services/services.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// 16 roots × (1 + 24 × (1 + 25)) = 16 × 625 = 10,000 nodes.
constexpr int kRoots = 16;
constexpr int kChildren = 24;
constexpr int kGrandChildren = 25;
// Both views and the frame image use this size.
constexpr QSize kViewSize(360, 800);

// -1 marks an unused level, so how many indices are given picks the depth. Numbers print 1-based:
// (0, 2, 4) gives "三级分类 1-3-5".
QString labelOf(int a, int b = -1, int c = -1)
{
    if (b < 0)
        return QStringLiteral("一级分类 %1").arg(a + 1);
    if (c < 0)
        return QStringLiteral("二级分类 %1-%2").arg(a + 1).arg(b + 1);
    return QStringLiteral("三级分类 %1-%2-%3").arg(a + 1).arg(b + 1).arg(c + 1);
}

// The parent flag comes from whether children were given. The depth goes into data. Parents get
// the open-folder icon and leaves the plain folder.
Node nodeOf(QString key, QString label, int depth, QList<Node> children)
{
    Node node;
    node.key = std::move(key);
    node.label = std::move(label);
    node.data = depth;
    node.parent = !children.isEmpty();
    node.icon = node.parent ? TreeIcons::folderOpen : TreeIcons::folder;
    node.children = std::move(children);
    return node;
}

// Keys come from one running counter assigned after a node's children, so the first grandchild is
// "1", its parent "26", the first root "625" and the last root "10000".
QList<Node> buildNodes()
{
    QList<Node> roots;
    int id = 0;
    for (int a = 0; a < kRoots; ++a) {
        QList<Node> level2;
        for (int b = 0; b < kChildren; ++b) {
            QList<Node> level3;
            level3.reserve(kGrandChildren);
            for (int c = 0; c < kGrandChildren; ++c)
                level3.append(nodeOf(QString::number(++id), labelOf(a, b, c), 3, {}));
            level2.append(nodeOf(QString::number(++id), labelOf(a, b), 2, std::move(level3)));
        }
        roots.append(nodeOf(QString::number(++id), labelOf(a), 1, std::move(level2)));
    }
    return roots;
}

// Rebuilds the tree recursively. Each parent becomes an opened copy holding its opened children,
// and leaves are copied unchanged.
QList<Node> expandAll(const QList<Node> &nodes)
{
    QList<Node> out;
    out.reserve(nodes.size());
    for (const Node &node : nodes)
        out.append(node.isParent() ? node.copyWith(expandAll(node.children), true) : node);
    return out;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// White fill first, so every frame is drawn over the same background and no earlier frame shows
// through.
void draw(QWidget *w, QImage &frame)
{
    frame.fill(Qt::white);
    w->render(&frame);
}

// One value per run for each stage; the medians are taken at the end.
struct Figures {
    std::vector<double> build, expand, frame, scroll;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One run of one view: the four figures, the frame figures averaged over frames.
template <class Make, class Expand>
void measure(Figures &f, int frames, Make make, Expand expand)
{
    // One image, allocated outside the timed sections, is reused by every draw.
    QImage frame(kViewSize, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer t;
    t.start();
    // The build time includes make(), so building the nodes or items counts too.
    std::unique_ptr<QAbstractScrollArea> view = make();
    view->resize(kViewSize);
    draw(view.get(), frame);
    f.build.push_back(msSince(t));

    t.restart();
    expand(view.get());
    draw(view.get(), frame);
    f.expand.push_back(msSince(t));

    // Scrolling to the middle and drawing once before the clock restarts means the frame figure
    // times redraws of a position already laid out.
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    draw(view.get(), frame);
    t.restart();
    for (int i = 0; i < frames; ++i)
        draw(view.get(), frame);
    // Divided by frames to give the average per frame.
    f.frame.push_back(msSince(t) / frames);

    t.restart();
    for (int i = 0; i < frames; ++i) {
        // Steps a page each frame and wraps at the maximum: with maximum 1000 and page 800, 500
        // goes to 1300 % 1000 = 300. max(1, …) avoids a modulo by zero when nothing scrolls.
        bar->setValue((bar->value() + bar->pageStep()) % std::max(1, bar->maximum()));
        draw(view.get(), frame);
    }
    f.scroll.push_back(msSince(t) / frames);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Services and the light theme are set up before any view, theme or icon is made.
    Services services;
    AppTheme::instance().apply(AppTheme::light());
    int runs = 5;
    int frames = 100;
    const QStringList args = app.arguments();
    // i + 1 < size means a flag always has a value after it, and a trailing flag is ignored. A
    // non-number value gives toInt 0, clamped to 1.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        if (args[i] == "--frames")
            frames = std::max(1, args[i + 1].toInt());
    }
    // QTreeView gets the TreeView theme's leaf font and a 22-pixel folder icon, so both views draw
    // the same text and icon.
    const QFont font = CataPage::treeTheme().leafLabelStyle.font();
    const QIcon folder(IconWidget::render(IconWidgetType::icon, QStringLiteral("folder"), 22,
                                          AppColors::onSurface()));

    Figures ours, qt;
    // Set from the last TreeView run and printed as the row count of the open tree.
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        measure(
            ours, frames,
            [&] {
                TreeViewController c;
                // The nodes are built inside make, so their construction falls within the build
                // figure.
                c.children = buildNodes();
                TreeView::Options options;
                options.theme = CataPage::treeTheme();
                return std::unique_ptr<QAbstractScrollArea>(new TreeView(std::move(c), options));
            },
            [&](QAbstractScrollArea *view) {
                auto *tree = static_cast<TreeView *>(view);
                // Replaces the controller with one whose nodes are all opened. skipAnimations
                // makes the next frame show the final open state.
                tree->setController(tree->controller().copyWith(expandAll(tree->controller().children)));
                tree->skipAnimations();
                rows = int(tree->visibleKeys().size());
            });
        measure(
            qt, frames,
            [&] {
                auto *view = new QTreeView;
                // The model is a child of the view, so destroying the view through the unique_ptr
                // destroys the model too.
                auto *model = new QStandardItemModel(view);
                QStandardItem *root = model->invisibleRootItem();
                for (int a = 0; a < kRoots; ++a) {
                    auto *level1 = new QStandardItem(folder, labelOf(a));
                    for (int b = 0; b < kChildren; ++b) {
                        auto *level2 = new QStandardItem(folder, labelOf(a, b));
                        QList<QStandardItem *> level3;
                        level3.reserve(kGrandChildren);
                        for (int c = 0; c < kGrandChildren; ++c)
                            level3.append(new QStandardItem(folder, labelOf(a, b, c)));
                        // All grandchildren of one item are added in a single appendRows call.
                        level2->appendRows(level3);
                        level1->appendRow(level2);
                    }
                    root->appendRow(level1);
                }
                view->setHeaderHidden(true);
                view->setFont(font);
                view->setIconSize(QSize(22, 22));
                view->setModel(model);
                return std::unique_ptr<QAbstractScrollArea>(view);
            },
            [](QAbstractScrollArea *view) { static_cast<QTreeView *>(view)->expandAll(); });
    }

    // The same node count formula as the constants, 10,000.
    std::printf("%d nodes (%d rows when all are open), view %d x %d, %d runs, %d frames each\n\n",
                kRoots * (1 + kChildren * (1 + kGrandChildren)), rows, kViewSize.width(), kViewSize.height(), runs,
                frames);
    std::printf("| | TreeView ms | QTreeView ms | ratio |\n|---|---|---|---|\n");
    const auto line = [](const char *what, const std::vector<double> &a, const std::vector<double> &b) {
        const double x = median(a), y = median(b);
        // The ratio is TreeView over QTreeView, so below 1 means TreeView is faster. It is 0 when
        // the QTreeView median is 0.
        std::printf("| %s | %.3f | %.3f | %.2f |\n", what, x, y, y > 0 ? x / y : 0);
    };
    line("build and first frame", ours.build, qt.build);
    line("expand all and next frame", ours.expand, qt.expand);
    line("frame, all open", ours.frame, qt.frame);
    line("scroll a page and frame", ours.scroll, qt.scroll);
    return 0;
}

// The baseline: a Qt window program that shows one window of the sign-in's size and reports when
// it is on screen, the way qel-console does under QEL_STARTUP_PROBE. With --cjk the window also
// shows a line of Chinese in the console's font, to tell the font's share of the start.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(350, 500);
    if (app.arguments().contains(QStringLiteral("--cjk"))) {
        auto *label = new QLabel(QStringLiteral("管理后台 登录"));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(16);
        label->setFont(font);
        (new QVBoxLayout(&window))->addWidget(label);
    }
    window.show();
    QTimer::singleShot(0, &app, [] {
        QFile status(QStringLiteral("/proc/self/status"));
        QByteArray rss = "0";
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    rss = line.mid(6).trimmed().split(' ').value(0);
        std::printf("shown rss_kb=%s\n", rss.constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

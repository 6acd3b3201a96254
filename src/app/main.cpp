#include "app/app_services.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qel-console"));
    QApplication::setOrganizationName(QStringLiteral("qel"));
    QApplication::setApplicationDisplayName(QStringLiteral("管理后台"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Qel admin console"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Settings file (INI)."),
                                          QStringLiteral("FILE"));
    parser.addOption(configOption);
    parser.process(app);

    AppServices services(AppSettings::load(parser.value(configOption)));
    QTimer::singleShot(0, &app, [&services] { services.start(); });
    return QApplication::exec();
}

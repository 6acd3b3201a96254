#include "app/app_services.h"
#include "app/font_files.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption config{QStringLiteral("config"), QStringLiteral("Settings file (INI)."), QStringLiteral("FILE")};

    CommandLine() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral("Qel admin console"));
        parser.addOption(config);
    }
};

// --help and --version answer on the terminal before the window system is reached, so that they
// work without a display. Other options wait for the application, which takes its own (-platform,
// -style, ...) out of the arguments first.
void answerOnTheTerminal(CommandLine &line, int &argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    (void)line.parser.parse(arguments);
    if (!line.parser.isSet(line.help) && !line.parser.isSet(QStringLiteral("help-all")) &&
        !line.parser.isSet(line.version))
        return;
    const QCoreApplication terminal(argc, argv);
    if (line.parser.unknownOptionNames().isEmpty())
        line.parser.process(terminal); // answers and ends the program
    if (line.parser.isSet(line.version))
        line.parser.showVersion();
    line.parser.showHelp();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("qel-console"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QEL_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("qel"));
    CommandLine line;
    answerOnTheTerminal(line, argc, argv);

    preferDesktopFontFiles();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("管理后台"));
    // The window manager matches the window with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("qel-console"));
    line.parser.process(app);

    AppServices services(AppSettings::load(line.parser.value(line.config)));
    QTimer::singleShot(0, &app, [&services] { services.start(); });
    const int code = QApplication::exec();
    // Preferences and tokens are written as they change. Once the screens are gone the process ends
    // at once: the network library would otherwise wait for connection attempts still under way.
    services.closeScreens();
    std::fflush(nullptr);
    std::_Exit(code);
}

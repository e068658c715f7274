/*
 * Turns the process's arguments into a CommandLine value that tells the caller which kind of run
 * to start, or that there is nothing left to do. readCommandLine() builds the parser and its help
 * text, parses a list it converts itself, then decides in a fixed order: usage error, help,
 * version, background, preferences, window. No application object is needed for this; only the
 * help branch makes one, for its own scope. What the user is told goes out through print(), and
 * Mode::Exit then carries the exit code.
 */
#include "app/CommandLine.h"

#include "platform/ConfigFolder.h"
#include "platform/DataPlaces.h"
#include "platform/ProgramFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace daypaper::app {

namespace {

// Converts to the locale's 8-bit encoding, as a terminal expects it. The temporary byte array
// lives until fputs() has returned, so the pointer stays valid.
void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, const QString& serviceAddress) {
    QCommandLineParser parser;
    // Worked out on each call, though only the help text shows it.
    const QString catalog =
        platform::isSystemInstall(platform::programFilePath())
            ? QStringLiteral(
                  "Catalog: %1/image.db, made from the shipped empty one on first start; pictures in "
                  "%1/image/.")
                  .arg(platform::userDataFolder())
            : QStringLiteral(
                  "Catalog: image.db in the folder daypaper is started in; the install keeps one in "
                  "%1 (the menu entry starts daypaper there).")
                  .arg(platform::installedCatalogFolder());
    // The three texts go in with a single arg() call, so a path that itself holds something like
    // %2 is not taken for a placeholder.
    parser.setApplicationDescription(
        QStringLiteral(
            "Fetches the image service's picture of the day, makes it the wallpaper and records it "
            "in its catalog; the window browses that catalog.\nService: %3 ([service] address= "
            "changes it). A run needs its picture archive; the home and snippet pages only add "
            "the caption and the description, which the archive gives when they fail.\n%1\n"
            "Settings: %2/daypaper.conf, among them [service] market= (the archive's pictures and "
            "texts of a market such as en-US), [picture] catch-up= (earlier days, up to 14, "
            "filled in after the day's picture) and [wallpaper] command= (the wallpaper tool, where "
            "the desktop's own, sway's or a window manager's feh, xwallpaper, hsetroot or "
            "nitrogen do not fit); see daypaper(1).\nProxy: [network] proxy= first, then the "
            "environment's as curl reads it (http_proxy, https_proxy, all_proxy, no_proxy), then the "
            "desktop's own proxy settings (GNOME, KDE, a PAC address).")
            .arg(catalog, platform::configFolder(), serviceAddress));
    // Our own help option: Qt's adds --help-all, which lists options this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version and exit."));
    const QCommandLineOption background(
        QStringLiteral("background"),
        QStringLiteral("Harvest without any window, logging instead; end as soon as the outcome is known: "
                       "0 when the day's picture is stored and set or already known; 1 when the look-up or "
                       "the download failed, the desktop was not updated or another daypaper held the "
                       "catalog."));
    const QCommandLineOption preferences(
        QStringLiteral("preferences"),
        QStringLiteral(
            "Show the Preferences dialog alone (every option of daypaper.conf, the daily timer and "
            "the start at login), without a harvest."));
    parser.addOptions({help, version, background, preferences});

    // No application exists yet to supply its arguments(), so the list is made from argv here. The
    // program's name stays in front: the parser skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // parse() only reports a failure, where process() would end the program. A stray word such as
    // "foo" is no failure to the parser, so it is looked for separately; errorText() is then empty
    // and first() has an element to return.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString error =
            parser.errorText().isEmpty()
                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first())
                : parser.errorText();
        print(stderr, QStringLiteral("daypaper: %1\nTry 'daypaper --help' for the options.\n").arg(error));
        return {CommandLine::Mode::Exit, 2};
    }
    // Comes after the error check: --help together with an unknown option is still a usage error
    // with exit code 2.
    if (parser.isSet(help)) {
        // The usage line names the program as it was started, which needs the application.
        int applicationArgc = argc;
        // Takes argc by reference and may change it, hence the copy.
        const QCoreApplication application(applicationArgc, argv);
        print(stdout, parser.helpText());
        return {CommandLine::Mode::Exit, 0};
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("daypaper " DAYPAPER_VERSION "\n"));
        return {CommandLine::Mode::Exit, 0};
    }
    // Tested before --preferences, so --background wins when both are given.
    if (parser.isSet(background)) {
        return {CommandLine::Mode::Background, 0};
    }
    return {parser.isSet(preferences) ? CommandLine::Mode::Preferences : CommandLine::Mode::Window, 0};
}

}  // namespace daypaper::app

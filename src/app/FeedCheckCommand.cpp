/*
 * Runs the --check-feed command line. It checks the arguments, reads the saved file, and loads
 * place names only for kinds that need them. It then prints the reader's lines to stdout and its
 * error to stderr, and returns the check's exit status.
 */
#include "app/FeedCheckCommand.h"

#include "base/Clock.h"
#include "base/Paths.h"
#include "feeds/FeedCheck.h"
#include "feeds/PlaceNames.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <optional>

namespace velmora {

namespace {

void print(std::FILE* stream, const QString& text) {
    // Each line goes out as UTF-8 bytes plus a newline, whatever the console's locale.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

bool isFeedCheckCommand(int argc, char** argv) {
    // Only the first argument is looked at here; the kind and the file are left to
    // runFeedCheckCommand.
    return argc > 1 && std::strcmp(argv[1], "--check-feed") == 0;
}

int runFeedCheckCommand(int argc, char** argv) {
    // No QApplication: nothing here needs a display. The application gives the program's folder (place names).
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The arguments must be exactly program, flag, kind and file. Any other count, or an unknown
    // kind, prints the usage and returns 2, and an unknown kind is named first.
    if (arguments.size() != 4 || !isFeedCheckKind(arguments[2])) {
        if (arguments.size() == 4)
            print(stderr, QStringLiteral("未知的回答类型：") + arguments[2]);
        print(stderr, QStringLiteral("用法：velmora --check-feed 类型 文件（类型：%1）")
                          .arg(feedCheckKinds().join(QStringLiteral("、"))));
        return 2;
    }
    QFile file(arguments[3]);
    if (!file.open(QIODevice::ReadOnly)) {
        print(stderr, QStringLiteral("无法读取文件 %1：%2").arg(arguments[3], file.errorString()));
        return 1;
    }
    std::optional<PlaceNames> places;
    if (feedCheckNamesPlaces(arguments[2]))
        places = PlaceNames::load(inDataDir(u"data/places.json"));
    // When no place names were loaded, the namer answers an empty string for every point.
    const auto placeNamer = [&places](double latitude, double longitude) {
        return places ? places->nameAt(latitude, longitude) : QString();
    };
    const FeedCheck check = checkFeed(arguments[2], file.readAll(), placeNamer, Clock::now().toUTC());
    for (const QString& line : check.lines)
        print(stdout, line);
    if (!check.error.isEmpty())
        print(stderr, check.error);
    return check.exitStatus;
}

} // namespace velmora

// velmora_sim: the remote services on 127.0.0.1, for trying Velmora without internet.
//   velmora_sim [--hosts-ini PATH] [--change-every SECONDS] [--fault PATH=KIND]...
// It writes the hosts.ini that points Velmora (its old addresses and today's feeds) at itself, prints its
// address, and then reads commands on standard input, one a line:  fault PATH KIND | clear | advance | quit.
// --help lists the fault kinds and the feeds' paths.
#include "SimulatedServices.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using velmora::sim::SimulatedServices;

namespace {
void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void command(SimulatedServices& services, const QString& line) {
    const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    if (words[0] == u"fault" && words.size() == 3 && SimulatedServices::faultNames().contains(words[2])) {
        services.setFault(words[1], SimulatedServices::faultNamed(words[2]));
        say(QStringLiteral("fault %1 on %2").arg(words[2], words[1]));
    } else if (words[0] == u"clear") {
        services.clearFaults();
        say(QStringLiteral("faults cleared"));
    } else if (words[0] == u"advance") {
        services.advance();
    } else if (words[0] == u"quit") {
        QCoreApplication::quit();
    } else {
        say(QStringLiteral("commands: fault PATH KIND | clear | advance | quit; kinds: ") +
            SimulatedServices::faultNames().join(u' '));
    }
}
} // namespace

int main(int argc, char** argv) {
    // Its maps carry a time text, and drawing text needs a GUI application; it shows no window, so it never
    // needs a display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velmora's remote services, simulated on 127.0.0.1.\n\n"
                       "Commands on standard input, one a line: fault PATH KIND | clear | advance | quit\n"
                       "Fault kinds: %1\n"
                       "  stale: answers as when it was set, no new events; 429: with Retry-After: %2\n"
                       "Today's feeds: %3\n"
                       "  and the WebSocket %4 (kinds down, stale, not-json)")
            .arg(SimulatedServices::faultNames().join(u' '))
            .arg(SimulatedServices::retryAfterSeconds)
            .arg(SimulatedServices::feedPaths().join(u' '), SimulatedServices::socketPath()));
    parser.addHelpOption();
    const QCommandLineOption hostsOption(QStringLiteral("hosts-ini"), QStringLiteral("Write hosts.ini here."),
                                         QStringLiteral("path"));
    const QCommandLineOption everyOption(QStringLiteral("change-every"),
                                         QStringLiteral("Seconds between changes (default 60)."),
                                         QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption faultOption(QStringLiteral("fault"), QStringLiteral("PATH=KIND, repeatable."),
                                         QStringLiteral("fault"));
    parser.addOptions({hostsOption, everyOption, faultOption});
    parser.process(app);

    SimulatedServices services;
    for (const QString& fault : parser.values(faultOption)) {
        const qsizetype eq = fault.lastIndexOf(u'=');
        if (eq > 0)
            services.setFault(fault.left(eq), SimulatedServices::faultNamed(fault.mid(eq + 1)));
    }
    if (parser.isSet(hostsOption)) {
        QFile ini(parser.value(hostsOption));
        if (!ini.open(QIODevice::WriteOnly) || ini.write(services.hostsIni().toUtf8()) < 0) {
            std::fprintf(stderr, "velmora_sim: cannot write %s\n", qPrintable(parser.value(hostsOption)));
            return 1;
        }
    }
    services.startChanging(std::max(1, parser.value(everyOption).toInt()) * 1000);
    QObject::connect(&services, &SimulatedServices::advanced, &app,
                     [](int version) { say(QStringLiteral("change %1").arg(version)); });
    say(QStringLiteral("velmora_sim serving on http://%1").arg(services.hostPort()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending; // a line may come in more than one read
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&services, &input, &pending] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false); // no more commands; keep serving
            command(services, QString::fromUtf8(pending));
            pending.clear();
            return;
        }
        pending.append(buffer, static_cast<qsizetype>(n));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            command(services, QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    });
    return app.exec();
}

#include "base/PluginLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace velmora {

namespace {
// One entry point looked for: its own lock, so that a plug-in loading on one thread holds up only those who
// ask for that plug-in.
struct Lookup {
    QMutex loading;
    bool done = false;
    QFunctionPointer function = nullptr; // nullptr for one that is missing
};
struct Lookups {
    QMutex mutex;
    QString testFolder;
    QHash<QByteArray, std::shared_ptr<Lookup>> found; // by "name/entry"
};
Lookups& lookups() {
    static Lookups state;
    return state;
}

QFunctionPointer lookUp(const char* name, const char* entry, const QString& testFolder) {
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1StringView(name));
    // Beside the program in a build tree; <prefix>/lib/.../velmora for one installed in <prefix>/bin.
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program, QDir::cleanPath(program + QStringLiteral("/" VELMORA_PLUGINS_FROM_PROGRAM))};
    if (!testFolder.isEmpty())
        folders.prepend(testFolder);
    QString errors;
    for (const QString& folder : folders) {
        QLibrary library(folder + u'/' + file);
        if (QFunctionPointer function = library.resolve(entry)) // stays loaded for the rest of the run
            return function;
        errors += u' ' + library.errorString() + u';';
    }
    std::fprintf(stderr, "Velmora: %s not found:%s\n", qPrintable(file), qPrintable(errors));
    return nullptr;
}

std::shared_ptr<Lookup> lookupOf(const char* name, const char* entry, QString* testFolder = nullptr) {
    Lookups& state = lookups();
    const QMutexLocker lock(&state.mutex);
    std::shared_ptr<Lookup>& lookup = state.found[QByteArray(name) + '/' + entry];
    if (!lookup)
        lookup = std::make_shared<Lookup>();
    if (testFolder)
        *testFolder = state.testFolder;
    return lookup;
}
} // namespace

QFunctionPointer pluginEntry(const char* name, const char* entry) {
    QString testFolder;
    const std::shared_ptr<Lookup> lookup = lookupOf(name, entry, &testFolder);
    const QMutexLocker lock(&lookup->loading);
    if (!lookup->done) {
        lookup->function = lookUp(name, entry, testFolder);
        lookup->done = true;
    }
    return lookup->function;
}

bool pluginLoaded(const char* name, const char* entry) {
    const std::shared_ptr<Lookup> lookup = lookupOf(name, entry);
    if (!lookup->loading.tryLock())
        return false; // loading now
    const bool loaded = lookup->done && lookup->function;
    lookup->loading.unlock();
    return loaded;
}

void setPluginFolderForTests(const QString& folder) {
    Lookups& state = lookups();
    const QMutexLocker lock(&state.mutex);
    if (state.testFolder != folder)
        state.found.clear();
    state.testFolder = folder;
}

} // namespace velmora

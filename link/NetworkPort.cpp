#include "NetworkPort.h"

#include "HostResolver.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

namespace climate::link {

namespace {

using MakePort = NetworkPort* (*)(HostResolver*);
using MakeResolver = HostResolver* (*)();

struct Module {
    MakePort makePort = nullptr;
    MakeResolver makeResolver = nullptr;
    QString error;
};

// Loads the module once, beside the program (the build tree, Windows) or in the installed tree's
// library folder, and keeps it loaded for the life of the process.
const Module& module() {
    static const Module loaded = [] {
        Module found;
        const QString file = QStringLiteral(CLIMATE_NETWORK_MODULE);
        QStringList candidates;
        if (QCoreApplication::instance() != nullptr) {
            const QString folder = QCoreApplication::applicationDirPath();
            candidates << folder + QLatin1Char('/') + file
                       << folder + QStringLiteral("/../" CLIMATE_NETWORK_MODULE_DIR "/") + file;
        }
        candidates << file;
        QLibrary library;
        for (const QString& candidate : std::as_const(candidates)) {
            library.setFileName(candidate);
            if (library.load()) {
                break;
            }
        }
        if (!library.isLoaded()) {
            found.error = library.errorString();
            return found;
        }
        found.makePort = reinterpret_cast<MakePort>(library.resolve("climate_make_network_port"));
        found.makeResolver =
            reinterpret_cast<MakeResolver>(library.resolve("climate_make_system_resolver"));
        if (found.makePort == nullptr || found.makeResolver == nullptr) {
            found.error = library.errorString();
        }
        return found;
    }();
    return loaded;
}

} // namespace

std::unique_ptr<NetworkPort> NetworkPort::make(HostResolver& resolver, QString& why) {
    const Module& loaded = module();
    if (loaded.makePort == nullptr) {
        why = loaded.error;
        return nullptr;
    }
    return std::unique_ptr<NetworkPort>(loaded.makePort(&resolver));
}

std::unique_ptr<HostResolver> NetworkPort::systemResolver(QString& why) {
    const Module& loaded = module();
    if (loaded.makeResolver == nullptr) {
        why = loaded.error;
        return nullptr;
    }
    return std::unique_ptr<HostResolver>(loaded.makeResolver());
}

} // namespace climate::link

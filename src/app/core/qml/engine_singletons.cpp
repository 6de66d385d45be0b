#include "core/qml/engine_singletons.h"

#include "core/utils/logger.h"

#include <QHash>
#include <QPointer>

#include <unordered_map>

namespace {

using Instances = std::unordered_map<std::type_index, QPointer<QObject>>;

// Every engine's instances; touched on the GUI thread only, where all engines live.
QHash<const QQmlEngine *, Instances> &registry()
{
    static QHash<const QQmlEngine *, Instances> engines;
    return engines;
}

} // namespace

void EngineSingletons::provide(QQmlEngine *engine, std::type_index type, QObject *instance)
{
    if (!engine)
        return;
    auto &engines = registry();
    if (!engines.contains(engine))
        QObject::connect(engine, &QObject::destroyed, [engine] { registry().remove(engine); });
    // QML must not take the object over when create() hands it out.
    if (instance)
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    engines[engine][type] = instance;
}

QObject *EngineSingletons::find(QQmlEngine *engine, std::type_index type, const char *typeName)
{
    const auto engineEntry = registry().constFind(engine);
    if (engineEntry != registry().constEnd()) {
        if (const auto found = engineEntry->find(type); found != engineEntry->end() && found->second)
            return found->second.data();
    }
    Logger::error(QStringLiteral("Qml"), QStringLiteral("no %1 was provided for this engine").arg(QLatin1String(typeName)));
    return nullptr;
}

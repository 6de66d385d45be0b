#pragma once

#include <QObject>
#include <QQmlEngine>

#include <typeindex>
#include <typeinfo>

// The objects each QML engine's singletons stand for. The engine context registers its own
// instances when it is made; a QML_SINGLETON's static create() hands QML the instance of the
// engine that asks, so every engine sees its own preferences, theme and state:
//
//   class Theme : public QObject {
//       Q_OBJECT
//       QML_ELEMENT
//       QML_SINGLETON
//   public:
//       static Theme *create(QQmlEngine *engine, QJSEngine *) { return EngineSingletons::get<Theme>(engine); }
//   };
//   ...
//   EngineSingletons::provide(qmlEngine, theme);   // before the first QML file that uses it loads
//
// The instances stay owned by whoever provided them (the engine never deletes them). An entry
// goes when its object or its engine is destroyed.
namespace EngineSingletons {

void provide(QQmlEngine *engine, std::type_index type, QObject *instance);
// The instance provided for the type in the engine, or null (with a logged error naming the type).
QObject *find(QQmlEngine *engine, std::type_index type, const char *typeName);

template <typename T>
void provide(QQmlEngine *engine, T *instance)
{
    provide(engine, std::type_index(typeid(T)), instance);
}

template <typename T>
T *get(QQmlEngine *engine)
{
    return static_cast<T *>(find(engine, std::type_index(typeid(T)), T::staticMetaObject.className()));
}

} // namespace EngineSingletons

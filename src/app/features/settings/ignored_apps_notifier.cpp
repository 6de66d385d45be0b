/*
 * Keeps the list of ignored applications, loaded from a JSON preference and saved back whole after
 * each change. Adding goes through the host's application chooser, and icons are fetched from the
 * host for the ids in the current list. A host without the handler makes both calls give an empty
 * result, while other host errors are thrown to the caller.
 */
#include "features/settings/ignored_apps_notifier.h"

#include "core/utils/logger.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"

IgnoredAppsNotifier::IgnoredAppsNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent)
    : QObject(parent), store_(store), messenger_(messenger), state_(IgnoredApps::defaults())
{
    const auto stored = store.getString(PrefKeys::ignoredApps);
    if (!stored)
        return;
    QString error;
    // A value that does not decode leaves the defaults in force and the stored text untouched; it
    // is logged only when the decoder gave a message.
    if (const auto apps = IgnoredApps::fromJson(*stored, &error))
        state_ = *apps;
    else if (!error.isEmpty())
        Logger::error(QStringLiteral("Privacy"), QStringLiteral("Could not decode ignored apps: ") + error);
}

void IgnoredAppsNotifier::save(QList<IgnoredApp> apps)
{
    state_ = std::move(apps);
    // Listeners hear changed before the new JSON is written.
    emit changed();
    store_.setString(PrefKeys::ignoredApps, IgnoredApps::toJson(state_));
}

QCoro::Task<std::optional<IgnoredApp>> IgnoredAppsNotifier::pickAndAdd()
{
    bridge::Value picked;
    try {
        picked = co_await HostCall::call(messenger_, QStringLiteral("clipboard"), QStringLiteral("pickApplication"));
    } catch (const HostCallError &e) {
        if (e.isMissingHandler())
            co_return std::nullopt;
        throw;
    }
    const auto bundleId = picked[QStringLiteral("bundleId")].toString();
    const auto name = picked[QStringLiteral("name")].toString();
    // An answer lacking either string adds nothing.
    if (!bundleId || !name)
        co_return std::nullopt;
    // Duplicates are judged by bundle id alone, so a listed id under another name is not added
    // again.
    for (const auto &app : state_) {
        if (app.bundleId == *bundleId)
            co_return std::nullopt;
    }
    const IgnoredApp added{*bundleId, *name};
    save(state_ + QList<IgnoredApp>{added});
    co_return added;
}

void IgnoredAppsNotifier::remove(const QString &bundleId)
{
    QList<IgnoredApp> kept;
    for (const auto &app : state_) {
        // Every entry with the id is dropped; an unknown id still saves and emits changed.
        if (app.bundleId != bundleId)
            kept.append(app);
    }
    save(kept);
}

QCoro::Task<QHash<QString, QByteArray>> IgnoredAppsNotifier::loadIcons()
{
    QHash<QString, QByteArray> icons;
    if (state_.isEmpty())
        co_return icons;
    bridge::ValueList ids;
    for (const auto &app : state_)
        ids.push_back(app.bundleId);
    bridge::Value answer;
    try {
        answer = co_await HostCall::call(messenger_, QStringLiteral("clipboard"), QStringLiteral("appIcons"), ids);
    } catch (const HostCallError &e) {
        if (e.isMissingHandler())
            co_return icons;
        throw;
    }
    // A non-map answer gives no icons, and an entry whose value is not bytes is skipped.
    if (const auto *map = answer.map()) {
        for (const auto &[id, bytes] : *map) {
            if (const auto png = bytes.toBytes())
                icons.insert(id, *png);
        }
    }
    co_return icons;
}

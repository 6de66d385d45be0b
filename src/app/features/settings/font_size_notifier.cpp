/*
 * Holds the interface text scale, read from the store with 1.0 when none is stored. setScale
 * always writes the store but emits changed only for a different value.
 */
#include "features/settings/font_size_notifier.h"

#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

FontSizeNotifier::FontSizeNotifier(PreferencesStore &store, QObject *parent)
    : QObject(parent), store_(store), state_(store.getDouble(PrefKeys::fontScale).value_or(1.0))
{
}

void FontSizeNotifier::setScale(double scale)
{
    store_.setDouble(PrefKeys::fontScale, scale);
    if (qFuzzyCompare(state_, scale))
        return;
    state_ = scale;
    emit changed();
}

/*
 * Each method emits changed only when the set really gains or loses an ID; a repeated reveal,
 * hiding an absent ID, or clearing an empty set stays silent.
 */
#include "features/security/revealed_sensitive_item_ids_notifier.h"

void RevealedSensitiveItemIdsNotifier::reveal(const QString &id)
{
    if (ids_.contains(id))
        return;
    ids_.insert(id);
    emit changed();
}

void RevealedSensitiveItemIdsNotifier::hide(const QString &id)
{
    if (ids_.remove(id))
        emit changed();
}

void RevealedSensitiveItemIdsNotifier::clear()
{
    if (ids_.isEmpty())
        return;
    ids_.clear();
    emit changed();
}

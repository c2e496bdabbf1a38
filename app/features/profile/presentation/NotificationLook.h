#pragma once

#include "core/widgets/Icons.h"
#include "platform/notify/NotifyKinds.h"

#include <QString>

#include <optional>
#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The icon of a notification in the list, by its stored type (a bell for any other).
Glyph notificationGlyph(const std::optional<QString>& type);

// What the settings show of a kind: its icon, title and hint.
Glyph notifyKeyGlyph(notify::NotifyKey key);
QString notifyKeyTitle(const l10n::AppLocalizations& l, notify::NotifyKey key);
QString notifyKeyHint(const l10n::AppLocalizations& l, notify::NotifyKey key);

// The sections of the settings, in order, each with its kinds in the table's order.
enum class NotifyGroup { myRoutes, myClimbing, people, walls };
std::vector<NotifyGroup> notifyGroups();
std::vector<notify::NotifyKey> notifyKeysOf(NotifyGroup group);
QString notifyGroupTitle(const l10n::AppLocalizations& l, NotifyGroup group);

}  // namespace vrex

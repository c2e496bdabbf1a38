#pragma once

#include "platform/providers/Providers.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

namespace hiddenContentLimits {
// The most paths kept; the oldest go first.
inline constexpr int maxPaths = 400;
}  // namespace hiddenContentLimits

// The content paths the signed-in user reported and hid, on this device only: oldest first, no
// duplicates, at most 400, kept in the preferences store under "hidden_reports_<uid>". The state
// follows only the signed-in uid (signed out: empty); a second device of the same user has its own.
class HiddenContentNotifier : public providers::StateNotifier<QStringList> {
public:
    static QString prefsKey(const QString& uid);

    QStringList build();

    // Adds the path and stores the list without waiting for the store; nothing when signed out,
    // for an empty path or one already hidden. A failed store write keeps the path hidden for this
    // session only.
    void hide(const QString& path);

    // The uid the state was built for; none while signed out.
    const std::optional<QString>& uid() const { return uid_; }

private:
    std::optional<QString> uid_;
};

// One per session container; its value is the hidden list, which the content shield reads as a set.
extern const providers::NotifierProvider<HiddenContentNotifier> hiddenContentProvider;

}  // namespace vrex

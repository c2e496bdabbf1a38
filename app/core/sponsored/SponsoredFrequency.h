#pragma once

// Counted views per campaign and local day on this installation, and the campaigns the user hid:
// both kept in the device's preferences (shared by every user of the installation). Writes are not
// awaited; a lost one only means a view goes uncounted or a hidden campaign comes back.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace vrex {

namespace preferences {
class PreferencesStore;
}

class SponsoredFrequency {
public:
    // No store: nothing is counted and every count reads 0.
    explicit SponsoredFrequency(std::shared_ptr<preferences::PreferencesStore> store) : store_(std::move(store)) {}

    // "yyyyMMdd" of the local date (the year unpadded).
    static QString dayText(const QDate& day);
    static QString key(const QString& day, const QString& campaignId);

    int viewsToday(const QString& campaignId, const QDateTime& now) const;
    // Counts one view now (the app clock); in minutes 0, 10, …, 50 it also drops other days' counts.
    void countView(const QString& campaignId) const;

private:
    std::shared_ptr<preferences::PreferencesStore> store_;
};

// The ids of the campaigns the user hid, in the order hidden.
class HiddenSponsoredIds {
public:
    static constexpr int kKept = 300;
    static QString storeKey();
    // The stored list (order kept, repeats dropped), empty without a store.
    static QStringList load(const preferences::PreferencesStore* store);
    // The ids with `id` at the end unless present already.
    static QStringList added(const QStringList& ids, const QString& id);
    // Stores the last kKept ids, not awaited.
    static void store(const std::shared_ptr<preferences::PreferencesStore>& store, const QStringList& ids);
};

}  // namespace vrex

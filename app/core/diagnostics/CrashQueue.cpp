/*
 * Converts the crash queue and the daily upload count between their preference texts and values.
 * The readers fall back to an empty list or zero instead of failing. Adding a report means reading
 * the whole list, appending and writing all of it back, so a change made between the read and the
 * write would be lost.
 */
#include "core/diagnostics/CrashQueue.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vrex {

QList<QJsonObject> readCrashQueue(const preferences::PreferencesStore& store)
{
    QList<QJsonObject> reports;
    const std::optional<QString> text = store.getString(crash_keys::kQueue);
    if (!text) return reports;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    for (const QJsonValue& element : document.array()) {
        if (element.isObject()) reports << element.toObject();
    }
    return reports;
}

QCoro::Task<> writeCrashQueue(preferences::PreferencesStore& store, QList<QJsonObject> reports)
{
    // With 8 reports, mid(2) drops the two oldest and keeps six.
    if (reports.size() > kCrashQueueLimit) reports = reports.mid(reports.size() - kCrashQueueLimit);
    QJsonArray array;
    for (const QJsonObject& report : reports) array.append(report);
    return store.setString(crash_keys::kQueue,
                           QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

int uploadsOnDay(const std::optional<QString>& dayCount, const QString& today)
{
    if (!dayCount) return 0;
    const qsizetype colon = dayCount->indexOf(QLatin1Char(':'));
    // "<today>:3" gives 3; with any other day the count starts again at 0.
    if (colon < 0 || dayCount->left(colon) != today) return 0;
    bool ok = false;
    const int count = dayCount->mid(colon + 1).toInt(&ok);
    return ok ? count : 0;
}

QString dayCountText(const QString& today, int count)
{
    return today + QLatin1Char(':') + QString::number(count);
}

}  // namespace vrex

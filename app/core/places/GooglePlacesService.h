#pragma once

// The one client of Google Places: finds a wall's place, turns a pasted link, place id or name into
// a place id, and fetches up to five photos of a place with their authors. Requests go through the
// backend's places proxy (a function authorised by the user's ID token); the direct variant runs only
// when a Places API key is configured (AppConfig::placesApiKey). Photo lists are cached for the
// whole process (80 lists, 6 hours each, one request per place and count at a time).
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

struct GooglePlaceCandidate {
    QString id;
    QString name;
    std::optional<QString> address;
    bool operator==(const GooglePlaceCandidate&) const = default;
};

struct GooglePlacePhoto {
    QString photoUri;
    QString authorName;  // "Google" when no author is known
    bool operator==(const GooglePlacePhoto&) const = default;
};

class GooglePlacesException : public std::exception {
public:
    GooglePlacesException(int statusCode, QString message, std::optional<QString> reason = std::nullopt);
    int statusCode() const { return statusCode_; }
    const QString& message() const { return message_; }
    const std::optional<QString>& reason() const { return reason_; }
    // "GooglePlacesException(<status>): <message>"
    QString toString() const;
    const char* what() const noexcept override;

private:
    int statusCode_;
    QString message_;
    std::optional<QString> reason_;
    QByteArray what_;
};

class GooglePlacesService {
public:
    // The signed-in user's current ID token, or none (signed out, no backend).
    using IdTokenGetter = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit GooglePlacesService(IdTokenGetter idToken);
    virtual ~GooglePlacesService();

    virtual QCoro::Task<std::vector<GooglePlaceCandidate>> searchPlaces(QString name, std::optional<QString> location,
                                                                        std::optional<double> lat,
                                                                        std::optional<double> lng,
                                                                        QString languageCode = QStringLiteral("sk"));
    // Never fails: every failure gives an empty list.
    virtual QCoro::Task<std::vector<GooglePlacePhoto>> fetchPlacePhotos(QString placeId, int maxPhotos);
    virtual QCoro::Task<std::optional<GooglePlaceCandidate>> resolveInput(QString input, QString languageCode);
    static std::optional<QString> extractPlaceId(const QString& text);
    static bool isValidPlaceId(const QString& text);
    void dispose();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vrex

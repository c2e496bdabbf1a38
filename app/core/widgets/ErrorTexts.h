#pragma once

#include <QString>
#include <QWidget>

#include <exception>

namespace vrex {

// The catalogue texts errors are told in (keys of the message catalogue).
class ErrorTextStrings {
public:
    virtual ~ErrorTextStrings() = default;
    virtual QString errorPermission() const = 0;
    virtual QString errorOffline() const = 0;
    virtual QString errorTooManyRequests() const = 0;
    virtual QString errorGeneric() const = 0;
    virtual QString errorLoadFailed() const = 0;
    virtual QString navNotAvailable() const = 0;
};

// Adapts any catalogue with members of these names (the generated AppLocalizations).
template <typename Catalogue>
class ErrorTextsOf final : public ErrorTextStrings {
public:
    explicit ErrorTextsOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString errorPermission() const override { return c_.errorPermission(); }
    QString errorOffline() const override { return c_.errorOffline(); }
    QString errorTooManyRequests() const override { return c_.errorTooManyRequests(); }
    QString errorGeneric() const override { return c_.errorGeneric(); }
    QString errorLoadFailed() const override { return c_.errorLoadFailed(); }
    QString navNotAvailable() const override { return c_.navNotAvailable(); }

private:
    const Catalogue& c_;
};

// What an error is, for the user.
enum class ErrorKind {
    userFacing,       // a UserFacingException: its own finished sentence
    permission,       // a service refused: "permission-denied", "unauthenticated"
    offline,          // a service could not be reached, a socket error, a time-out
    tooManyRequests,  // "resource-exhausted", "too-many-requests"
    notFound,         // "not-found", "object-not-found"
    otherService,     // a service error with any other code
    other,            // anything else (also no error at all)
};
ErrorKind classifyError(std::exception_ptr error);

// The sentence for an action that failed (usually in an error note): a UserFacingException's own
// message, else the catalogue's text for the kind (errorGeneric for the last two). Never throws.
QString userErrorText(const ErrorTextStrings& strings, std::exception_ptr error);
// The sentence shown in place of content that failed to load: as userErrorText, except that a
// UserFacingException counts as any other error and the generic kinds say errorLoadFailed.
QString friendlyErrorMessage(const ErrorTextStrings& strings, std::exception_ptr error);

// The same in the language the widget shows (the fallback language where none is found).
QString userErrorText(const QWidget* context, std::exception_ptr error);
QString friendlyErrorMessage(const QWidget* context, std::exception_ptr error);

}  // namespace vrex

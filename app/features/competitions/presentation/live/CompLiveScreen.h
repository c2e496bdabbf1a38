#pragma once

// The page of /competitions/:compId/live. While the competition loads, a loader; when it cannot be
// read, the error view with retry; then, by the competition and the user: "not available" (no such
// competition, nobody signed in), "update required" (a newer scoring version), the live scoring
// page (version 2), or the read-only results (version 1). A signed-in user who has not joined a
// version-2 competition that is not over is sent on to the join gate in this page's place.
#include "features/competitions/presentation/live/CompLiveRules.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class CompLegacyResults;
class CompLiveBody;

class CompLiveScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompLiveScreen(QString compId, QWidget* parent = nullptr);
    ~CompLiveScreen() override;

    const QString& compId() const { return compId_; }
    // The page shown; error while the competition cannot be read.
    std::optional<CompLivePage> page() const { return page_; }
    bool showsError() const { return error_; }
    QWidget* current() const { return current_; }
    // Non-null while that page is shown.
    CompLiveBody* liveBody() const;
    CompLegacyResults* legacyResults() const;

private:
    void show(CompLivePage page, QWidget* widget);
    void showError(std::exception_ptr error);
    void goToGate();

    QString compId_;
    std::optional<CompLivePage> page_;
    bool error_ = false;
    bool gateAsked_ = false;
    QWidget* current_ = nullptr;
};

QWidget* makeCompLiveScreen(const router::RouteState& state);

}  // namespace vrex

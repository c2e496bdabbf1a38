#pragma once

#include "core/ascents/AscentRepository.h"
#include "core/ascents/RouteStat.h"
#include "platform/async/ChangeNotifier.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

// The projects the climber took off the home list in this view: a removed tile goes at once while
// the record is marked hidden, and the note offers to undo it for 5 s on the app's clock. A hiding
// write that fails brings the tile back and reports the error for the screen's note. Listeners hear
// every change. Writes still running when the object goes finish without it.
class ProjectRemovals : public ChangeNotifier {
public:
    static constexpr std::chrono::seconds undoWindow{5};

    // A hiding (or bringing back) write that failed.
    struct Failure {
        QString routeId;
        std::exception_ptr error;
        int serial = 0;  // counts failures, so a screen shows each note once
    };

    // uid: the signed-in user's; empty when nobody is signed in (nothing is removed then).
    ProjectRemovals(std::shared_ptr<AscentRepository> repository, QString uid);
    ~ProjectRemovals() override;

    // Takes the project off the list and marks its record hidden; offers the undo.
    void remove(QString routeId);
    // Brings back the project the note offers (while it does), marking its record visible again.
    void undo();

    // The route whose undo the note offers, while the 5 s last.
    std::optional<QString> undoOffer() const;
    const QSet<QString>& removed() const;
    std::optional<Failure> lastFailure() const;

    // The projects less those removed here.
    std::vector<RouteStat> shown(const std::vector<RouteStat>& projects) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace vrex

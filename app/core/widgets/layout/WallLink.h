#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"

namespace vrex {

// A text that opens a wall: activated by pointer or keyboard it pushes the wall's page
// ("/walls/<id>", the id as given) onto the router; announced as a link with the text's words.
// With an id that is blank after trimming it is the text alone and does not react.
class WallLink : public AccessibleTapTarget {
    Q_OBJECT
public:
    WallLink(QString wallId, QWidget* text, QWidget* parent = nullptr);

    const QString& wallId() const { return wallId_; }
    bool isLink() const { return hasOnTap(); }

private:
    QString wallId_;
};

}  // namespace vrex

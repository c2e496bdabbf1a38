#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"

#include <qcoro/qcorotask.h>

namespace vrex {

// The grey eye-off beside a route only its author sees. A button (labelled with the private-route
// title for assistive technology) that explains what a private route is.
class PrivateRouteBadge : public AccessibleTapTarget {
    Q_OBJECT
public:
    static constexpr int defaultIconSize = 16;

    explicit PrivateRouteBadge(int iconSize = defaultIconSize, QWidget* parent = nullptr);

    // Opens the explanation (title, text and a filled "got it" button); completes when it closes.
    static QCoro::Task<> explain(const QWidget* context);
};

}  // namespace vrex

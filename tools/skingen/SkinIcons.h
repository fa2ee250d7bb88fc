#pragma once
// The pictograms of the built-in skin's buttons, drawn as vector shapes into
// a box so that every state and size shares one drawing.

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace skingen {

// Draws the named pictogram centred in box with the given ink; accent marks
// a toggled-on look (a lit indicator beside the shape).
void DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& ink, const QColor& accent,
              bool toggledOn);

}  // namespace skingen

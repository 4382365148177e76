/*
 * Builds a Bezier easing curve that starts slowly and speeds up.
 */
#include "view_framework/animation.h"

#include <QPointF>

QEasingCurve easeInCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

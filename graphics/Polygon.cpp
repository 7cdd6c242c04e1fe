/*
 * Builds the arrays for a fan-shaped polygon in two passes: the first copies the points and
 * gathers their sum and bounds, the second derives texture coordinates from those bounds.
 */
#include "graphics/Polygon.h"

#include <limits>

Polygon makePolygon(const float* points, int count) {
    Polygon polygon;
    if (points == nullptr || count < 3)
        return polygon;
    const int n = count;
    polygon.count = n + 1;
    polygon.x.assign(n + 1, 0.0f);
    polygon.y.assign(n + 1, 0.0f);
    polygon.u.assign(n + 1, 0.0f);
    polygon.v.assign(n + 1, 0.0f);

    float sumX = 0, sumY = 0;
    // Starting from the opposite extremes lets the first point set both bounds.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (int i = 1; i <= n; ++i) {
        const float px = points[2 * (i - 1)];
        const float py = points[2 * (i - 1) + 1];
        polygon.x[i] = px;
        polygon.y[i] = py;
        sumX += px;
        sumY += py;
        if (px < minX) minX = px;
        if (px > maxX) maxX = px;
        if (py < minY) minY = py;
        if (py > maxY) maxY = py;
    }
    // The plain average of the points: (0,0), (4,0), (4,2), (0,2) give (2,1), whose u and v are
    // both 0.5.
    polygon.x[0] = sumX / n;
    polygon.y[0] = sumY / n;

    const float spanX = maxX - minX;
    const float spanY = maxY - minY;
    for (int k = 0; k <= n; ++k) {
        polygon.u[k] = spanX > 0 ? (polygon.x[k] - minX) / spanX : 0.0f;
        polygon.v[k] = spanY > 0 ? (polygon.y[k] - minY) / spanY : 0.0f;
    }
    return polygon;
}

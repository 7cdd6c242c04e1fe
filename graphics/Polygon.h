#pragma once

#include <vector>

/// A filled shape drawn as a triangle fan around its centroid. Element 0 of each
/// array is the centroid, elements 1 to count - 1 the caller's points in order.
/// u and v run from 0 to 1 across and down the points' bounding box.
struct Polygon {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> u;
    std::vector<float> v;
    int count = 0;
};

/// Builds a polygon from count (x, y) pairs (only read). Fewer than three points
/// (or no array) give an empty polygon (count 0) that draws nothing. A box with no
/// width or no height maps that texture axis to 0 instead of dividing by zero.
Polygon makePolygon(const float* points, int count);

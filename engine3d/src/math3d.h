// Small vector and matrix helpers. Column vectors, matrices stored column-major
// so that they can be handed to OpenGL as they are.
#pragma once
#include <cmath>

namespace engine3d::detail {

struct V3 {
    float x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(V3 a) { return std::sqrt(dot(a, a)); }

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// 3x3 rotation, m[row][col].
struct M3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
inline M3 operator*(const M3& a, const M3& b) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}
inline V3 operator*(const M3& a, V3 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
inline M3 transpose(const M3& a) {
    M3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

// Left-handed, y up: positive pitch tips the forward axis (+z) down, positive
// yaw turns it toward -x (to the left), positive roll turns +x toward +y.
// Orientation = yaw * pitch * roll.
inline M3 rotationFromEuler(float pitchDeg, float yawDeg, float rollDeg) {
    const float p = pitchDeg * kDegToRad, y = yawDeg * kDegToRad, r = rollDeg * kDegToRad;
    const float cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y), cr = std::cos(r),
                sr = std::sin(r);
    M3 rx, ry, rz;
    rx.m[1][1] = cp; rx.m[1][2] = -sp; rx.m[2][1] = sp; rx.m[2][2] = cp;
    ry.m[0][0] = cy; ry.m[0][2] = -sy; ry.m[2][0] = sy; ry.m[2][2] = cy;
    rz.m[0][0] = cr; rz.m[0][1] = -sr; rz.m[1][0] = sr; rz.m[1][1] = cr;
    return ry * rx * rz;
}

// Inverse of rotationFromEuler: pitch in [-90, 90], yaw and roll in (-180, 180].
inline V3 eulerFromRotation(const M3& r) {
    const float sp = std::fmax(-1.0f, std::fmin(1.0f, -r.m[1][2]));
    const float pitch = std::asin(sp);
    float yaw, roll;
    if (std::fabs(sp) < 0.99999f) {
        yaw = std::atan2(-r.m[0][2], r.m[2][2]);
        roll = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis.
        yaw = std::atan2(r.m[2][0], r.m[0][0]);
        roll = 0;
    }
    return {pitch / kDegToRad, yaw / kDegToRad, roll / kDegToRad};
}

// 4x4, column-major: element (row, col) at m[col * 4 + row].
struct M4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};
inline M4 operator*(const M4& a, const M4& b) {
    M4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}
inline V3 transformPoint(const M4& a, V3 v) {
    return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3),
            a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3),
            a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3)};
}
// Translation * rotation * scale.
inline M4 composeTRS(V3 t, const M3& r, V3 s) {
    M4 out;
    const float sc[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.at(i, j) = r.m[i][j] * sc[j];
    out.at(0, 3) = t.x;
    out.at(1, 3) = t.y;
    out.at(2, 3) = t.z;
    return out;
}

} // namespace engine3d::detail

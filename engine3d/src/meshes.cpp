// The two built-in meshes, made once and shared by every entity of their kind.
#include <cmath>
#include <map>

#include "scene.h"

namespace engine3d::detail {
namespace {

// Adds a triangle wound clockwise as seen from outside, whichever order it was given in.
void addTriangle(Mesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c, V3 outward) {
    const V3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
    const V3 n = cross(pb - pa, pc - pa);
    if (length(n) < 1e-9f) return; // collapsed at a pole
    if (dot(n, outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

Mesh makeCube() {
    Mesh mesh;
    // Corners of each face: top-left, top-right, bottom-right, bottom-left as seen from outside.
    const V3 faces[6][4] = {
        {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}, // front (-z)
        {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     // back (+z)
        {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, // left (-x)
        {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},     // right (+x)
        {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},     // top (+y)
        {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, // bottom (-y)
    };
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& face : faces) {
        const V3 normal = (face[0] + face[2]) * 0.5f;
        const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) mesh.vertices.push_back({face[k], normal, uv[k][0], uv[k][1]});
        addTriangle(mesh, base, base + 1, base + 2, normal);
        addTriangle(mesh, base, base + 2, base + 3, normal);
    }
    return mesh;
}

Mesh makeSphere(int segments) {
    Mesh mesh;
    const int rings = segments, slices = segments * 2;
    const float pi = 3.14159265358979323846f;
    for (int i = 0; i <= rings; ++i) {
        const float theta = pi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            // The seam lies at the back (+z); u grows to the right as seen from outside.
            V3 p{-std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
            if (i == 0 || i == rings) p = {0, i == 0 ? 1.0f : -1.0f, 0}; // exact poles
            mesh.vertices.push_back({p, p, static_cast<float>(j) / static_cast<float>(slices),
                                     static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    const int row = slices + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            const auto a = static_cast<std::uint16_t>(i * row + j), b = static_cast<std::uint16_t>(a + 1),
                       c = static_cast<std::uint16_t>(a + row), d = static_cast<std::uint16_t>(c + 1);
            const V3 centre = (mesh.vertices[a].position + mesh.vertices[d].position) * 0.5f;
            const V3 outward = length(centre) > 1e-6f ? centre : mesh.vertices[a].position;
            addTriangle(mesh, a, b, d, outward);
            addTriangle(mesh, a, d, c, outward);
        }
    return mesh;
}

} // namespace

const Mesh& cubeMesh() {
    static const Mesh mesh = makeCube();
    return mesh;
}

const Mesh& sphereMesh(int segments) {
    static std::map<int, Mesh> cache;
    auto it = cache.find(segments);
    if (it == cache.end()) it = cache.emplace(segments, makeSphere(segments)).first;
    return it->second;
}

} // namespace engine3d::detail

#pragma once

// The triangle mesh that Collada files and their OBJ copies are written from: a level-of-detail grid, four element
// arrays, and the passes that fill and clean them. Elements never leave an array; they are switched off by isUse
// and every pass and writer skips what is off.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sculpt_grid.h"

namespace vortel {

// The grid an export resamples the sculpt into (about 1.6 MB: on the heap, never copied).
struct TCSCollada {
    TScType ScType = SCTYPE_SPHERE;
    int32_t CPMaxI = 0;  // points along i (W), at most 257
    int32_t CPMaxJ = 0;  // points along j (H), at most 257
    TACP256 CP{};        // [i][j]

    TCSCollada() = default;
    TCSCollada(const TCSCollada&) = delete;
    TCSCollada& operator=(const TCSCollada&) = delete;
};

using TQt = std::array<std::array<double, 4>, 4>;

struct TVRec {  // vertex
    bool isUse = false;
    int32_t Nx = 0;  // kept in the record, unused
    TDbl3D v{};      // position
    TQt q{};         // kept in the record, unused
    int32_t p = 0;   // output number, set by a writer
};

struct TNRec {  // normal
    bool isUse = false;
    TDbl3D n{};  // unit vector or zero
    int32_t p = 0;
};

struct TTRec {  // texture coordinate
    bool isUse = false;
    TDbl2D t{};  // (u, v)
    int32_t p = 0;
};

struct TFRec {  // triangle
    bool isUse = false;
    std::array<int32_t, 3> vp{};  // vertex index per corner
    std::array<int32_t, 3> np{};  // normal index per corner
    std::array<int32_t, 3> tp{};  // texture-coordinate index per corner (vp before welding)
    TDbl3D n{};                   // face normal as Dbl3DNormal gives it (length = sine of the angle at corner 0)
    double area = 0;
};

using TArV = std::vector<TVRec>;
using TArN = std::vector<TNRec>;
using TArT = std::vector<TTRec>;
using TArF = std::vector<TFRec>;

// One mesh exists at a time.
extern TArV ArV;                         // vertices; grid point (i, j) has index i + j * W
extern TArN ArN;                         // normals, one per used triangle corner
extern TArT ArT;                         // texture coordinates, one per grid point (same index as its vertex)
extern TArF ArF;                         // triangles, two slots per grid quad
extern std::vector<int32_t> FaceList;    // scratch of ArVNSet
extern std::unique_ptr<TCSCollada> LODBuf;  // the level-of-detail grid of the running export

// Fills ArV, ArT and ArF from the grid and the optimiser's quad table FP (OptCreate must have run on the same grid),
// welds seams and poles by ScType, then ArFCheck. A grid outside 2..257 points a side gives an empty mesh.
void CSToAVF2(const TCSCollada& R);
// tp := vp; switches the triangle off when two corners coincide (or a corner is not a vertex of ArV or not a finite
// point), else sets isUse, n and area.
void ArFNSet(TFRec& F);
int32_t ArVFromIJ(int32_t i, int32_t j, int32_t W);
// Replaces vertex oldV by newV in every used triangle (tp and np untouched) and switches oldV off.
void SwapArF(int32_t oldV, int32_t newV);
void ArFSetSphere(int32_t W, int32_t H);
void ArFSetTorus(int32_t W, int32_t H);
void ArFSetPlane(int32_t W, int32_t H);
void ArFSetCylinder(int32_t W, int32_t H);
void ArFCheck();  // switches off triangles with a repeated vertex index
void ArVCheck();  // switches off vertices no used triangle references
void ArTCheck();  // switches off texture coordinates no used triangle references
// Corner slot 0..2 of F holding vertex v (first match), or -1.
int32_t FindFromArV(int32_t v, const TFRec& F);
// Builds ArN (vertex by vertex, then triangle by triangle) and sets np of every used triangle: each corner gets the
// normalised sum of its own face normal and those of the triangles at the vertex within ColHardAngle.
void ArVNSet();
// Half the length of (b - a) x (c - a); 0 when that is not a finite number.
double Dbl3DArea(const TDbl3D& a, const TDbl3D& b, const TDbl3D& c);
void ArVNFFree();                   // empties ArV, ArN and ArF (ArT stays until next filled)
bool Dbl3DFinite(const TDbl3D& a);  // no coordinate is NaN or infinite

}  // namespace vortel

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/grid_setup.h"
#include "engine/preview_mesh.h"
#include "engine/settings_values.h"

using namespace vortel;

namespace {

class PreviewMesh : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        ViewLevel = 1;
        AutoMaximize = true;
        DividedHorizontal = true;
        ObjectSizeRatio = {1, 1, 1};
    }
    // A plane whose every point is distinct, so a vertex tells which grid point it shows.
    void Plane(int I, int J) {
        ASSERT_TRUE(CSInit(*cs, SCTYPE_PLANE, I, J));
        for (int i = 0; i < I; ++i)
            for (int j = 0; j < J; ++j) cs->CP[i][j] = {i / 256.0, 0.5, -j / 256.0};
    }
    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
    TPreviewModel mesh;
};

}  // namespace

TEST_F(PreviewMesh, SizesFollowTheViewLevel) {
    struct Case {
        int I, J, level, NI, NJ, si, sj;
    };
    for (const Case& k : {Case{33, 33, 4, 9, 9, 4, 4}, Case{33, 33, 1, 33, 33, 1, 1}, Case{33, 33, 2, 17, 17, 2, 2},
                          Case{9, 129, 4, 5, 33, 2, 4}, Case{11, 5, 4, 5, 5, 2, 1}, Case{5, 5, 4, 5, 5, 1, 1},
                          Case{257, 257, 1, 257, 257, 1, 1}, Case{257, 257, 4, 65, 65, 4, 4}}) {
        ViewLevel = k.level;
        ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, k.I, k.J));
        const TPreviewSize s = PreviewSize(*cs);
        EXPECT_EQ(s.NI, k.NI) << k.I << " x " << k.J << " level " << k.level;
        EXPECT_EQ(s.NJ, k.NJ) << k.I << " x " << k.J << " level " << k.level;
        EXPECT_EQ(s.si, k.si);
        EXPECT_EQ(s.sj, k.sj);
        CSToMesh(*cs, mesh);
        EXPECT_EQ(mesh.Vertices.size(), std::size_t(k.NI * k.NJ));
        EXPECT_EQ(mesh.Indices.size(), std::size_t(6 * (k.NI - 1) * (k.NJ - 1)));
        EXPECT_EQ(*std::max_element(mesh.Indices.begin(), mesh.Indices.end()), uint32_t(k.NI * k.NJ - 1));
    }
    // 33 x 33: 384 indices at level 4, 6144 at level 1.
    ViewLevel = 4;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.Indices.size(), 384u);
}

TEST_F(PreviewMesh, FullLargeGridNeedsThirtyTwoBitIndices) {
    // 257 x 257 at level 1 has 66,049 vertices: 16-bit indices would wrap, so all of the grid is kept.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 257, 257));
    CSToMesh(*cs, mesh);
    ASSERT_EQ(mesh.Vertices.size(), 66049u);
    const std::size_t last = mesh.Indices.size() - 6;  // the last quad: bottom right of the preview
    EXPECT_EQ(mesh.Indices[last + 4], 66048u);
    EXPECT_EQ(mesh.Indices[last], uint32_t(257 * 255 + 255));
}

TEST_F(PreviewMesh, VertexZeroIsTheTopRowAtVZero) {
    ViewLevel = 4;
    AutoMaximize = false;
    Plane(33, 17);  // NI = 9, NJ = 5, steps 4 and 4
    CSToMesh(*cs, mesh);
    const int NI = 9;
    // Vertex 0: column 0 of grid row 16, the top.
    const TPreviewVertex& v0 = mesh.Vertices[0];
    EXPECT_EQ(v0.u, 0.0f);
    EXPECT_EQ(v0.v, 0.0f);
    EXPECT_EQ(v0.y, float(16 / 256.0));  // the grid's Z turned downwards: -(-16/256)
    // Vertex 3 of the second vertex row: grid column 12, grid row 12.
    const TPreviewVertex& v = mesh.Vertices[NI + 3];
    EXPECT_EQ(v.x, float(12 / 256.0));
    EXPECT_EQ(v.y, float(12 / 256.0));
    EXPECT_EQ(v.z, 0.5f);  // the grid's Y is the depth
    EXPECT_EQ(v.u, 12.0f / 32);
    EXPECT_EQ(v.v, 0.25f);
    // The last vertex row is grid row 0, at v = 1.
    const TPreviewVertex& last = mesh.Vertices[4 * NI + 8];
    EXPECT_EQ(last.x, float(32 / 256.0));
    EXPECT_EQ(last.y, 0.0f);
    EXPECT_EQ(last.u, 1.0f);
    EXPECT_EQ(last.v, 1.0f);
    // Two triangles per quad, the first (b, b + 1, b + NI) and (b + 1, b + NI + 1, b + NI).
    const std::vector<uint32_t> first(mesh.Indices.begin(), mesh.Indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<uint32_t>{0, 1, 9, 1, 10, 9}));
}

TEST_F(PreviewMesh, TextureCoordinatesFollowTheGridWhenTheLastColumnsAreLeftOut) {
    // 11 columns at level 4 show columns 0, 2, ..., 8; the texture must stay on its grid lines, so the last vertex
    // column sits at u = 8/10, not 1.
    ViewLevel = 4;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_CYLINDER, 11, 7));  // rows: NJ = 6 / 4 + 1 = 2, raised to 5, step 1
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.Vertices[4].u, 0.8f);
    EXPECT_EQ(mesh.Vertices[2].u, 0.4f);
    // The rows likewise: NJ = 5 with step 1 shows rows 0 .. 4, so the top vertex row is grid row 4, at v = 2/6.
    EXPECT_EQ(mesh.Vertices[0].v, float(2.0 / 6.0));
    EXPECT_EQ(mesh.Vertices[4 * 5].v, 1.0f);
    // Where the thinned preview reaches the last column the grid fraction is i / (NI - 1) itself.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    CSToMesh(*cs, mesh);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(mesh.Vertices[i].u, float(double(i) / 8)) << i;
}

TEST_F(PreviewMesh, PositionsAreQuantisedToTheSculptMapSteps) {
    AutoMaximize = false;
    Plane(5, 5);
    cs->CP[0][4] = {0.3, 0.00390625, -0.3};  // vertex 0
    ObjectSizeRatio = {1, 0.5, 0.25};
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.Vertices[0].x, float(0.296875));          // Round(38.4) / 128
    EXPECT_EQ(mesh.Vertices[0].z, 0.0f);                      // 1/256: 0.5 rounds to the even 0
    EXPECT_EQ(mesh.Vertices[0].y, float(0.296875 * 0.25));   // -(-0.296875) scaled by the Z ratio
}

TEST_F(PreviewMesh, PieceTableSplitsLikeTheSculptMap) {
    TPieceTable t;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));  // 1024 cells: one picture, the fixed scale
    PieceTableSet(*cs, t);
    EXPECT_FALSE(t.Used);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 65, 33));  // 2048 cells: two pieces of 17 rows
    PieceTableSet(*cs, t);
    EXPECT_TRUE(t.Used);
    EXPECT_TRUE(t.Horizontal);
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(t.Span, 16);
    AutoMaximize = false;
    PieceTableSet(*cs, t);
    EXPECT_FALSE(t.Used);

    AutoMaximize = true;
    DividedHorizontal = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 65));  // two pieces of 17 columns
    PieceTableSet(*cs, t);
    EXPECT_FALSE(t.Horizontal);
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(t.PieceOf(15), 0);
    EXPECT_EQ(t.PieceOf(16), 1);  // shared: belongs to the piece that starts there
    EXPECT_EQ(t.PieceOf(32), 1);  // the last column

    DividedHorizontal = true;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 257, 257));
    PieceTableSet(*cs, t);
    EXPECT_EQ(t.Count, 64);
    EXPECT_EQ(t.PieceOf(256), 63);
    // Rows past the last whole piece belong to the last piece: 129 x 131 has 128 / 8 = 16 pieces of 8 rows and
    // 2 rows more.
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 129, 131));
    PieceTableSet(*cs, t);
    EXPECT_EQ(t.Count, 16);
    EXPECT_EQ(t.PieceOf(129), 15);
    EXPECT_EQ(t.PieceOf(130), 15);
}

TEST_F(PreviewMesh, PiecesQuantiseToTheirOwnBox) {
    // 65 x 33 plane, two pieces of 17 rows. Piece 1 (rows 16 .. 32) spans Z 16/256 .. 32/256 and X 0 .. 64/256.
    Plane(65, 33);
    TPieceTable t;
    PieceTableSet(*cs, t);
    EXPECT_EQ(t.Min[1][2], -32 / 256.0);
    EXPECT_EQ(t.Range[1][2], 16 / 256.0);
    EXPECT_EQ(t.Range[1][1], 0.0);
    CSToMesh(*cs, mesh);
    // Vertex 0 shows grid point (0, 32): on its piece's box, so exact.
    EXPECT_EQ(mesh.Vertices[0].y, float(32 / 256.0));
    // Grid point (1, 20) of piece 1: X = 1/256 on 255 steps of 64/256: Round(3.984375) = 4 steps.
    const TPreviewVertex& p = mesh.Vertices[(32 - 20) * 65 + 1];
    EXPECT_EQ(p.x, float(4 / 255.0 * (64 / 256.0)));
    EXPECT_EQ(p.z, 0.5f);  // a flat axis keeps the piece's minimum
    // Without AutoMaximize the same point takes the fixed scale: Round(0.5) / 128 = 0.
    AutoMaximize = false;
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.Vertices[(32 - 20) * 65 + 1].x, 0.0f);
}

TEST_F(PreviewMesh, RowsPastTheLastWholePieceStayInTheirPiecesBox) {
    // 65 x 41: two whole pieces of 17 rows (0 .. 16, 16 .. 32); rows 33 .. 40 belong to the last piece. Its box
    // must take them in: a box of rows 16 .. 32 alone is flat on Y and would show every later row at its minimum.
    Plane(65, 41);
    for (int i = 0; i < 65; ++i)
        for (int j = 33; j <= 40; ++j) cs->CP[i][j][1] = -0.5;
    TPieceTable t;
    PieceTableSet(*cs, t);
    ASSERT_EQ(t.Count, 2);
    EXPECT_EQ(t.Min[1][1], -0.5);
    EXPECT_EQ(t.Range[1][1], 1.0);
    EXPECT_EQ(t.Min[1][2], -40 / 256.0);
    EXPECT_EQ(t.Range[0][1], 0.0);  // the whole pieces keep their own box
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.Vertices[0].z, -0.5f);             // grid row 40
    EXPECT_EQ(mesh.Vertices[0].y, float(40 / 256.0));  // on the box's edge, so exact
    EXPECT_EQ(mesh.Vertices[(40 - 20) * 65].z, 0.5f);  // grid row 20
}

TEST_F(PreviewMesh, FDblAndCPMaxMin) {
    EXPECT_EQ(FDbl(0.7, 0, -0.25), -0.25);
    EXPECT_EQ(FDbl(0.5, 1, 0), 128 / 255.0);  // 127.5 rounds to the even 128
    EXPECT_EQ(FDbl(-0.5, 2, -1), 64 / 255.0 * 2 - 1);  // Round(63.75)

    Plane(9, 9);
    TDbl3D mx, mn;
    CPMaxMin(cs->CP, 2, 3, 4, 2, mx, mn);  // columns 2 .. 5, rows 3 .. 4
    EXPECT_EQ(mx, (TDbl3D{5 / 256.0, 0.5, -3 / 256.0}));
    EXPECT_EQ(mn, (TDbl3D{2 / 256.0, 0.5, -4 / 256.0}));
    CPMaxMin(cs->CP, 0, 0, 0, 0, mx, mn);  // nothing: the starting values
    EXPECT_EQ(mx, (TDbl3D{-2, -2, -2}));
    EXPECT_EQ(mn, (TDbl3D{2, 2, 2}));
}

TEST_F(PreviewMesh, RebuildsKeepTheIndexListWhileTheSizeStays) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_TORUS, 17, 17));
    CSToMesh(*cs, mesh);
    const uint64_t indexVersion = mesh.IndexVersion, vertexVersion = mesh.VertexVersion;
    cs->CP[3][3][0] = 0.5;
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.IndexVersion, indexVersion);
    EXPECT_EQ(mesh.VertexVersion, vertexVersion + 1);
    ViewLevel = 2;
    CSToMesh(*cs, mesh);
    EXPECT_EQ(mesh.IndexVersion, indexVersion + 1);
    EXPECT_EQ(mesh.Vertices.size(), 81u);
}

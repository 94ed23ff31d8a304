#include <cstdlib>

#include <QLabel>

#include "app_fixture.h"

namespace {

// A preview colour after blending over silver with the given opacity.
QRgb OverSilver(uint32_t argb, float opacity) {
    auto mix = [opacity](int c) { return int(c * opacity + 0xC0 * (1 - opacity) + 0.5f); };
    return qRgb(mix(qRed(argb)), mix(qGreen(argb)), mix(qBlue(argb)));
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

TEST_F(AppTest, ThePreviewDrawsTheSceneOnSilver) {
    TMainFrm& w = Open();
    Settle();
    if (!Probe(w).Viewport3D1->HasOpenGL()) GTEST_SKIP() << "no OpenGL context here";
    const QImage shot = Probe(w).Viewport3D1->Grab().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(1, 1), qRgb(0xC0, 0xC0, 0xC0));
    // The sphere covers the middle; the bright axis ends show beyond it.
    EXPECT_NE(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(0xC0, 0xC0, 0xC0));
    int axisPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF2222FFu})
                if (Near(shot.pixel(x, y), OverSilver(c, kAxisOpacity), 12)) ++axisPixels;
    EXPECT_GT(axisPixels, 20);
}

TEST_F(AppTest, WithoutOpenGLThePreviewSaysSoAndTheRestWorks) {
    TPreviewArea::ForceNoOpenGL(true);
    TMainFrm& w = Open();
    TPreviewArea::ForceNoOpenGL(false);
    Settle();
    EXPECT_FALSE(Probe(w).Viewport3D1->HasOpenGL());
    EXPECT_TRUE(Probe(w).Viewport3D1->Grab().isNull());
    const auto labels = Probe(w).Viewport3D1->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), TPreviewArea::NoOpenGLText());
    EXPECT_TRUE(labels[0]->isVisible());
    // The preview's rig still follows the mouse, and the mesh is still built for it.
    w.Viewport3D1MouseWheel(120);
    EXPECT_FLOAT_EQ(Probe(w).Viewport3D1->Scene().CameraZ, -3.75f);
    EXPECT_GT(Probe(w).Mesh1.Indices.size(), 0u);
    EXPECT_TRUE(Probe(w).Mesh1.TextureDirty.empty());
}

// Once uploaded, the model's texture is let go (the overlay picture stays the only copy in the program); a view
// whose OpenGL context is made anew (a new top-level window) gets the texture again and draws the same scene.
TEST_F(AppTest, ThePreviewLetsGoOfTheUploadedTextureAndGetsItBackForANewContext) {
    TMainFrm& w = Open();
    Settle();
    TPreviewArea* area = Probe(w).Viewport3D1;
    if (!area->HasOpenGL()) GTEST_SKIP() << "no OpenGL context here";
    const QImage before = area->Grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Probe(w).Mesh1.Texture.IsEmpty());
    QWidget* parent = area->parentWidget();
    const QSize size = area->size();
    {
        QWidget other;
        other.resize(size);
        area->setParent(&other);
        area->setGeometry(0, 0, size.width(), size.height());
        area->show();
        other.show();
        Settle();
        const QImage after = area->Grab().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(after == before);
        EXPECT_TRUE(Probe(w).Mesh1.Texture.IsEmpty());
        area->setParent(parent);
    }
}

#pragma once

// The 3-D preview: the camera rig and the scene (axis lines, frame cube, the sculpt's textured mesh) drawn with
// OpenGL in a QOpenGLWidget on a silver background. Without an OpenGL context the preview area shows a one-line
// message instead and the rest of the program works.
//
// Scene coordinates are those of the preview model: x right, y down, z away from the viewer at the start; the
// camera sits at z -5 and looks along +z.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWidget>

class QLabel;

namespace vortel {
struct TPreviewModel;

// The state of the camera rig and of the scene's switches. The rig: DummyY turns about its Y axis and holds DummyX,
// which turns about its X axis and holds the camera (and the light); angles in degrees.
struct TPreviewScene {
    float DummyXAngle = 0;
    float DummyYAngle = 0;
    float CameraZ = -5;
    bool CubeVisible = true;
    std::array<float, 3> CubeSize{2, 2, 2};  // width, height, depth of the frame cube
    bool PlaneVisible = false;               // the background plane (never shown on the lathe page)
};

// The camera's new Z after one wheel turn: a positive delta brings it closer (x 0.75), any other moves it away
// (x 1.25); the result is kept within -4 .. -2.
float CameraWheelZ(float z, int delta);

// Matrices of the scene: the rig's view (scene to camera, in OpenGL's eye convention: looking along -z, y up) and
// the projection (45 degrees of view vertically).
QMatrix4x4 PreviewViewMatrix(const TPreviewScene& scene);
QMatrix4x4 PreviewProjection(float aspect);
// Scene to world: the scene dummy turned 90 degrees about Y.
QMatrix4x4 PreviewSceneMatrix();

// The line segments of the six axis grids, in scene coordinates, with their colours (AARRGGBB).
struct TAxisSegment {
    std::array<float, 3> From, To;
    uint32_t Color;
};
const std::array<TAxisSegment, 6>& PreviewAxes();
inline constexpr float kAxisOpacity = 0.8f;
inline constexpr uint32_t kPreviewBackground = 0xFFC0C0C0u;  // silver

class TPreviewGL;

// The preview area: the OpenGL view, or the message when there is none. Mouse presses, drags and wheel turns over it
// go to the callbacks (the main window turns the rig).
class TPreviewArea : public QWidget {
public:
    explicit TPreviewArea(QWidget* parent = nullptr);
    ~TPreviewArea() override;

    // Whether an OpenGL context could be had when the area was made.
    bool HasOpenGL() const { return gl_ != nullptr; }
    // The message shown without OpenGL.
    static QString NoOpenGLText();
    // Tests: make the next areas behave as if there were no OpenGL.
    static void ForceNoOpenGL(bool force);

    // The mesh and texture shown (not owned; null shows none). The view uploads what changed since it last drew
    // and empties the model's list of changed texture areas.
    void SetModel(TPreviewModel* model);

    TPreviewScene& Scene() { return scene_; }
    const TPreviewScene& Scene() const { return scene_; }
    // Draws the scene anew (after a change of the rig, the cube or the model).
    void Redraw();
    // The scene as drawn now; a null image without OpenGL.
    QImage Grab();

    std::function<void(float x, float y)> OnMouseDown;
    std::function<void(Qt::MouseButtons buttons, float x, float y)> OnMouseMove;
    std::function<void(int delta)> OnWheel;
    // The view drops the model's texture once it has uploaded it (the picture it shares with stays the only copy);
    // when it needs all of it again (its OpenGL context was made anew) it calls this, and the owner hands the
    // texture over in full.
    std::function<void()> OnTextureWanted;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TPreviewScene scene_;
    TPreviewModel* model_ = nullptr;
    TPreviewGL* gl_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace vortel

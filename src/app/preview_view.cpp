/*
 * Builds the 3-D preview area. If an OpenGL context can be made, a TPreviewGL child draws the
 * model's textured mesh, an optional white wire cube and six see-through axis segments; otherwise
 * a label explains that there is no preview. The GL view holds references to the area's scene,
 * model pointer and OnTextureWanted, so changes made through the area show on the next paint. The
 * GL view ignores the mouse, so the area itself takes mouse and wheel input and passes it to its
 * callbacks. Uploads follow version counters in the model: after a texture upload the view empties
 * the model's bitmap, and it asks for the bitmap again through OnTextureWanted when a new context
 * needs everything uploaded afresh.
 */
#include "app/preview_view.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "engine/preview_model.h"

namespace vortel {

namespace {

bool forceNoOpenGL = false;

// Whether a context can be made and made current; asked once per run (and again when tests force it off).
bool OpenGLAvailable() {
    // The flag is checked before the cached result, so forcing takes effect even after the first
    // probe.
    if (forceNoOpenGL) return false;
    // The probe runs once per run; its test context and offscreen surface are destroyed when the
    // lambda returns.
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        context.doneCurrent();
        return true;
    }();
    return available;
}

QVector4D ColorOf(uint32_t argb, float opacity) {
    // Reads packed ARGB (alpha in the top byte) and scales alpha by opacity. For example,
    // 0xFF2222FF with opacity 0.5 gives about (0.133, 0.133, 1.0, 0.5).
    return QVector4D(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                     float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f * opacity);
}

// The shaders use the old GLSL style (attribute, varying, gl_FragColor) with no version line.
const char* kLineVertex = R"(
attribute vec3 pos;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(pos, 1.0); }
)";
const char* kLineFragment = R"(
uniform vec4 color;
void main() { gl_FragColor = color; }
)";

const char* kMeshVertex = R"(
attribute vec3 pos;
attribute vec2 uv;
uniform mat4 mvp;
varying vec2 texCoord;
void main() {
    texCoord = uv;
    gl_Position = mvp * vec4(pos, 1.0);
}
)";
const char* kMeshFragment = R"(
uniform sampler2D picture;
varying vec2 texCoord;
void main() { gl_FragColor = texture2D(picture, texCoord); }
)";

// The twelve edges of the cube -1..1.
constexpr float kCubeEdges[24][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
    {-1, -1, 1},  {1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},
    {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},   {-1, 1, -1}, {-1, 1, 1},
};

}  // namespace

float CameraWheelZ(float z, int delta) {
    // Because z is negative, a positive delta (0.75) brings the camera closer and a negative or
    // zero delta (1.25) moves it away. For example, -3 becomes -2.25 and then -1.6875, which is
    // clamped to -2; going the other way, -3 becomes -3.75 and then -4.6875, which is clamped to
    // -4.
    z = delta > 0 ? z * 0.75f : z * 1.25f;
    if (z < -4) z = -4;
    if (z > -2) z = -2;
    return z;
}

QMatrix4x4 PreviewViewMatrix(const TPreviewScene& scene) {
    // The camera's place in the scene: DummyY, then DummyX, then its own position.
    QMatrix4x4 camera;
    camera.rotate(scene.DummyYAngle, 0, 1, 0);
    camera.rotate(scene.DummyXAngle, 1, 0, 0);
    camera.translate(0, 0, scene.CameraZ);
    // The camera looks along +z with y down; OpenGL's eye looks along -z with y up.
    QMatrix4x4 eye;
    eye.scale(1, -1, -1);
    // The view is the inverse of the camera's placement, followed by the flip to OpenGL's eye
    // axes.
    return eye * camera.inverted();
}

QMatrix4x4 PreviewProjection(float aspect) {
    QMatrix4x4 m;
    // The field of view is 45 degrees vertically, with depth from 0.1 to 100. An aspect of zero or
    // less falls back to 1.
    m.perspective(45.0f, aspect > 0 ? aspect : 1.0f, 0.1f, 100.0f);
    return m;
}

QMatrix4x4 PreviewSceneMatrix() {
    QMatrix4x4 m;
    // The whole scene is turned 90 degrees about y before the view is applied.
    m.rotate(90.0f, 0, 1, 0);
    return m;
}

const std::array<TAxisSegment, 6>& PreviewAxes() {
    // Each grid is a line of length 2 about its centre: along y unturned, along z turned 90 about X, along x
    // turned 90 about Z.
    static const std::array<TAxisSegment, 6> axes = {{
        {{0, -2, 0}, {0, 0, 0}, 0xFF2222FFu},
        {{0, 0, 0}, {0, 0, 2}, 0xFF00FF00u},
        {{0, 0, 0}, {2, 0, 0}, 0xFFFF0000u},
        {{0, 0, 0}, {0, 2, 0}, 0xFF000022u},
        {{0, 0, -2}, {0, 0, 0}, 0xFF002200u},
        {{-2, 0, 0}, {0, 0, 0}, 0xFF220000u},
    }};
    // Built once and returned by reference. Three segments run 2 units from the origin along +z,
    // +x and +y, and three run along -y, -z and -x; ColorOf reads their colours as ARGB.
    return axes;
}

// ---- the OpenGL view ----

class TPreviewGL : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    TPreviewGL(const TPreviewScene& scene, TPreviewModel*& model, const std::function<void()>& textureWanted,
               QWidget* parent)
        : QOpenGLWidget(parent), scene_(scene), model_(model), textureWanted_(textureWanted) {}

    ~TPreviewGL() override {
        // GL objects can only be freed with their context current. If initializeGL never ran,
        // there is nothing to free.
        if (!initialised_) return;
        makeCurrent();
        lines_.destroy();
        vertices_.destroy();
        indices_.destroy();
        if (texture_ != 0) glDeleteTextures(1, &texture_);
        delete lineProgram_;
        delete meshProgram_;
        doneCurrent();
    }

protected:
    void initializeGL() override {
        initializeOpenGLFunctions();
        if (initialised_) {
            // A context made anew (the view moved to another window): the old one took its objects with it.
            lines_.destroy();
            vertices_.destroy();
            indices_.destroy();
            // The old texture name belonged to the lost context, so it is only forgotten here, not
            // deleted.
            texture_ = 0;
            delete lineProgram_;
            delete meshProgram_;
        }
        lineProgram_ = new QOpenGLShaderProgram;
        lineProgram_->addShaderFromSourceCode(QOpenGLShader::Vertex, kLineVertex);
        lineProgram_->addShaderFromSourceCode(QOpenGLShader::Fragment, kLineFragment);
        // Attributes are bound to fixed locations before linking, so setAttributeBuffer(0 or 1)
        // matches in both programs.
        lineProgram_->bindAttributeLocation("pos", 0);
        lineProgram_->link();
        meshProgram_ = new QOpenGLShaderProgram;
        meshProgram_->addShaderFromSourceCode(QOpenGLShader::Vertex, kMeshVertex);
        meshProgram_->addShaderFromSourceCode(QOpenGLShader::Fragment, kMeshFragment);
        meshProgram_->bindAttributeLocation("pos", 0);
        meshProgram_->bindAttributeLocation("uv", 1);
        meshProgram_->link();
        vertices_.create();
        indices_.create();
        // The texture starts without storage; the first upload in Upload allocates it.
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);

        // Axis segments first (two points each), then the cube's edges.
        std::vector<float> data;
        for (const TAxisSegment& a : PreviewAxes()) {
            data.insert(data.end(), a.From.begin(), a.From.end());
            data.insert(data.end(), a.To.begin(), a.To.end());
        }
        // The 24 cube points follow the 12 axis points, which is why paintGL starts the cube at
        // vertex 12. The buffer holds 36 points of 3 floats each.
        for (const auto& p : kCubeEdges) data.insert(data.end(), p, p + 3);
        lines_.create();
        lines_.bind();
        lines_.allocate(data.data(), int(data.size() * sizeof(float)));
        lines_.release();
        // A context made anew has none of what was uploaded into the one before.
        vertexVersion_ = indexVersion_ = textureVersion_ = ~uint64_t(0);
        textureW_ = textureH_ = 0;
        initialised_ = true;
        // If the previous context had uploaded the model's texture and then let it go, the new
        // context has no copy, so the owner is asked to supply the picture again.
        if (textureDropped_) {
            textureDropped_ = false;
            if (textureWanted_) textureWanted_();
        }
    }

    void paintGL() override {
        const QVector4D bg = ColorOf(kPreviewBackground, 1.0f);
        glClearColor(bg.x(), bg.y(), bg.z(), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Culling is off so both sides of the mesh show.
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);

        const QMatrix4x4 viewProj =
            PreviewProjection(height() > 0 ? float(width()) / float(height()) : 1.0f) * PreviewViewMatrix(scene_);
        const QMatrix4x4 world = viewProj * PreviewSceneMatrix();

        // The mesh is drawn first with depth writes on, so any lines behind it are hidden.
        if (model_ != nullptr) DrawMesh(world);

        lineProgram_->bind();
        lines_.bind();
        lineProgram_->enableAttributeArray(0);
        lineProgram_->setAttributeBuffer(0, GL_FLOAT, 0, 3);

        if (scene_.CubeVisible) {
            QMatrix4x4 cube = world;
            // The -1..1 cube is scaled by half of each size, so CubeSize gives full edge lengths;
            // a size of 2 leaves it unchanged.
            cube.scale(scene_.CubeSize[0] / 2, scene_.CubeSize[1] / 2, scene_.CubeSize[2] / 2);
            lineProgram_->setUniformValue("mvp", cube);
            lineProgram_->setUniformValue("color", ColorOf(0xFFFFFFFFu, 1.0f));
            // Draws 24 vertices, which are the 12 edges, starting after the 12 axis vertices.
            glDrawArrays(GL_LINES, 12, 24);
        }

        // The axes are see-through: drawn last, blended, without writing depth.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        lineProgram_->setUniformValue("mvp", world);
        for (int k = 0; k < 6; ++k) {
            lineProgram_->setUniformValue("color", ColorOf(PreviewAxes()[k].Color, kAxisOpacity));
            // Segment k uses vertices 2k and 2k+1.
            glDrawArrays(GL_LINES, 2 * k, 2);
        }
        // glClear honours the depth mask, so leaving writes off would stop the next frame from
        // clearing depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);

        lineProgram_->disableAttributeArray(0);
        lines_.release();
        lineProgram_->release();
    }

private:
    // Uploads what changed in the model since the last frame.
    void Upload(TPreviewModel& model) {
        // Each part is re-sent whole, and only when its version differs from the one last
        // uploaded.
        if (model.VertexVersion != vertexVersion_) {
            vertices_.bind();
            vertices_.allocate(model.Vertices.data(), int(model.Vertices.size() * sizeof(TPreviewVertex)));
            vertices_.release();
            vertexVersion_ = model.VertexVersion;
        }
        if (model.IndexVersion != indexVersion_) {
            indices_.bind();
            indices_.allocate(model.Indices.data(), int(model.Indices.size() * sizeof(uint32_t)));
            indices_.release();
            // The count is kept for glDrawElements.
            indexCount_ = int(model.Indices.size());
            indexVersion_ = model.IndexVersion;
        }
        if (model.TextureVersion != textureVersion_) {
            const Bitmap& picture = model.Texture;
            glBindTexture(GL_TEXTURE_2D, texture_);
            // Straight from the picture's rows (row 0 at v = 0): no copy, so the paint handler allocates nothing.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Row length is given in pixels, so padded rows are read correctly. For example, a
            // pitch of 1040 bytes gives 260.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.IsEmpty() ? 0 : picture.Pitch() / 4);
            // A change of size re-creates the texture with glTexImage2D. At the same size, only
            // the dirty rectangles are sent. An empty picture sets the size to 0 and uploads
            // nothing, so DrawMesh then skips the mesh.
            if (picture.Width() != textureW_ || picture.Height() != textureH_) {
                textureW_ = picture.Width();
                textureH_ = picture.Height();
                if (!picture.IsEmpty())
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureW_, textureH_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                 picture.Bits());
            } else {
                for (const QRect& dirty : model.TextureDirty) {
                    // Each dirty rectangle is clipped to the texture. The source pointer is the
                    // clipped area's first pixel, and the row length covers the stride.
                    const QRect area = dirty.intersected(QRect(0, 0, textureW_, textureH_));
                    if (area.isEmpty()) continue;
                    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x(), area.y(), area.width(), area.height(), GL_RGBA,
                                    GL_UNSIGNED_BYTE, picture.ScanLine(area.y()) + size_t(area.x()) * 4);
                }
            }
            // The row length is reset so that later uploads read tightly packed rows.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            model.TextureDirty.clear();
            // The driver has its own copy now; the next change shares the overlay picture again.
            textureDropped_ = textureDropped_ || !picture.IsEmpty();
            // textureDropped_ remembers that pixels were let go, so a new context can ask for them
            // again.
            model.Texture = Bitmap();
            glBindTexture(GL_TEXTURE_2D, 0);
            textureVersion_ = model.TextureVersion;
        }
    }

    void DrawMesh(const QMatrix4x4& world) {
        Upload(*model_);
        // Upload has already run, so versions stay current even when nothing can be drawn.
        if (indexCount_ == 0 || textureW_ == 0) return;
        meshProgram_->bind();
        meshProgram_->setUniformValue("mvp", world);
        // The sampler reads texture unit 0, which is the unit made active next.
        meshProgram_->setUniformValue("picture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_);
        vertices_.bind();
        meshProgram_->enableAttributeArray(0);
        meshProgram_->enableAttributeArray(1);
        // Vertices are interleaved, with a stride of one TPreviewVertex and offsets at its x and u
        // fields.
        meshProgram_->setAttributeBuffer(0, GL_FLOAT, offsetof(TPreviewVertex, x), 3, sizeof(TPreviewVertex));
        meshProgram_->setAttributeBuffer(1, GL_FLOAT, offsetof(TPreviewVertex, u), 2, sizeof(TPreviewVertex));
        indices_.bind();
        // Indices are 32-bit, and a null offset means the start of the bound index buffer.
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
        indices_.release();
        meshProgram_->disableAttributeArray(0);
        meshProgram_->disableAttributeArray(1);
        vertices_.release();
        glBindTexture(GL_TEXTURE_2D, 0);
        meshProgram_->release();
    }

    const TPreviewScene& scene_;
    // This is a reference to the area's pointer, not a copy of it.
    TPreviewModel*& model_;
    const std::function<void()>& textureWanted_;
    bool initialised_ = false;
    bool textureDropped_ = false;  // the model's texture was let go after an upload
    QOpenGLShaderProgram* lineProgram_ = nullptr;
    QOpenGLShaderProgram* meshProgram_ = nullptr;
    QOpenGLBuffer lines_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer vertices_{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices_{QOpenGLBuffer::IndexBuffer};
    GLuint texture_ = 0;
    int textureW_ = 0, textureH_ = 0;
    int indexCount_ = 0;
    // Versions of the model's parts last uploaded; the model starts counting at 0, so the first frame uploads all.
    uint64_t vertexVersion_ = ~uint64_t(0), indexVersion_ = ~uint64_t(0), textureVersion_ = ~uint64_t(0);
};

// ---- the area ----

TPreviewArea::TPreviewArea(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Zero margins let the view or the label fill the area.
    layout->setContentsMargins(0, 0, 0, 0);
    if (OpenGLAvailable()) {
        gl_ = new TPreviewGL(scene_, model_, OnTextureWanted, this);
        gl_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the area itself takes the mouse
        layout->addWidget(gl_);
    } else {
        message_ = new QLabel(NoOpenGLText(), this);
        message_->setAlignment(Qt::AlignCenter);
        layout->addWidget(message_);
    }
}

TPreviewArea::~TPreviewArea() = default;

QString TPreviewArea::NoOpenGLText() { return QStringLiteral("No 3-D preview: OpenGL is not available."); }

// Only areas built after this call are affected; an existing view stays.
void TPreviewArea::ForceNoOpenGL(bool force) { forceNoOpenGL = force; }

void TPreviewArea::SetModel(TPreviewModel* model) {
    model_ = model;
    Redraw();
}

void TPreviewArea::Redraw() {
    if (gl_ != nullptr)
        gl_->update();
    else if (model_ != nullptr) {
        model_->TextureDirty.clear();  // nothing will upload them
        // Without a GL view, the picture is emptied as soon as it is handed over.
        model_->Texture = Bitmap();
    }
}

// grabFramebuffer renders the view into an image; without GL, the result is a null QImage.
QImage TPreviewArea::Grab() { return gl_ != nullptr ? gl_->grabFramebuffer() : QImage(); }

void TPreviewArea::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(float(event->position().x()), float(event->position().y()));
}

void TPreviewArea::mouseMoveEvent(QMouseEvent* event) {
    // A move also passes the Qt buttons held, while a press passes only the position.
    if (OnMouseMove) OnMouseMove(event->buttons(), float(event->position().x()), float(event->position().y()));
}

void TPreviewArea::wheelEvent(QWheelEvent* event) {
    // The vertical turn is passed in eighths of a degree, as in the pane.
    if (OnWheel) OnWheel(event->angleDelta().y());
}

}  // namespace vortel

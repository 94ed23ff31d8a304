#pragma once

// What the 3-D preview shows: the mesh arrays and the texture picture, handed to the view as they are. Each part
// carries a change counter, so the view uploads only what changed since it last looked.

#include <cstdint>
#include <vector>

#include <QRect>

#include "platform/bitmap.h"

namespace vortel {

// One preview vertex. The position is in the preview's frame: x is the grid's X, y the grid's Z turned downwards
// (the view's y grows down) and z the grid's Y (depth). u runs along the columns, v is 0 at the top grid row.
struct TPreviewVertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(TPreviewVertex) == 5 * sizeof(float), "uploaded as packed floats");

struct TPreviewModel {
    std::vector<TPreviewVertex> Vertices;
    std::vector<uint32_t> Indices;  // three per triangle
    // The texture, row 0 at v = 0. After a full change it shares its pixels with the overlay picture, later
    // changes are copied into it area by area. A view that drops it once uploaded (Texture = Bitmap()) saves a
    // picture's worth of memory; the next change then shares again.
    Bitmap Texture;

    // Raised whenever the matching part changes.
    uint64_t VertexVersion = 0;
    uint64_t IndexVersion = 0;
    uint64_t TextureVersion = 0;
    // Areas of the texture changed since the view last emptied this list (all of it after a change of size or of
    // the base texture). The view uploads these areas of Texture and clears the list.
    std::vector<QRect> TextureDirty;

    // The preview size the index list was built for.
    int32_t IndexNI = 0;
    int32_t IndexNJ = 0;
};

}  // namespace vortel

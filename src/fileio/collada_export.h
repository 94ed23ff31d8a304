#pragma once

// The Collada export: the sculpt resampled to up to four levels of detail ("lowest", "low", "medium", "high") or
// written as one mesh, each level optimised and triangulated, plus on request an OBJ copy of the finest level and a
// box-shaped physics shape ("phisics"). Switches: ColSaveLOD, ColSaveOBJ2, ColSaveCubePhisics; through the mesh and
// writer, ColHardAngle, ColOptimizeMesh and ColScale.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "engine/sculpt_grid.h"
#include "fileio/export_mesh.h"

namespace vortel {

class FileSet;

// Grid size (points) of level Lv (0 finest .. 3 coarsest) for a sculpt of I x J points: each coarser level halves the
// segments, keeps a short side of 4 segments (raising one side keeps the quad count by shortening the other) and,
// for small sculpts, never goes below 4 segments a side or the sculpt's own count, nor above the sculpt's own count.
void LODToLv(int32_t Lv, int32_t I, int32_t J, int32_t& I2, int32_t& J2);
// The sculpt sampled into G at level Lv: nearest grid point, halves to even; first and last rows and columns kept.
void CSToCSColladaLOD(const TCS& S, TCSCollada& G, int32_t Lv);
// The mesh arrays of one level: optimiser, triangles, welds, corner normals.
void CS2Opt(const TCSCollada& G);
// The mesh arrays as the sculpt's bounding box: 8 corners, 12 outward triangles (the sides of a flat sculpt drop out).
void CSToPhisicsCube(const TCS& S);

// The files of one export, settled before anything is written.
struct TColladaFiles {
    QString Base;         // the output name without extension; the ids of the documents come from it
    QString Texture;      // Base + "-tx.png" (Base + ".png" when Base already ends in "-tx")
    QStringList Levels;   // Base + "-lowest.dae" .. "-high.dae", or the output name's own file alone
    QString Mtl, Obj;     // Base + "-Collada.mtl" and ".obj"; empty without the OBJ copy
    QString Physics;      // Base + "-phisics.dae"; empty without the physics shape
    bool Renamed = false; // Base was numbered because some of the files existed

    // Every file in the order the save writes them: texture, levels (lowest first), library, OBJ, physics.
    QStringList All() const;
};

// The names of the export of FileName (its extension is replaced; a ".dae" in another case is kept for the one file
// of an export without levels) under the current switches. With FileOverWrite off
// and any of them present, the base is numbered once for all of them (model_001-lowest.dae, model_001-tx.png, ...).
TColladaFiles ColladaFileNames(const QString& FileName);

// Stages in Set the levels (lowest first, or the single file), then the OBJ copy of the finest level, then the
// physics shape, each with the texture Files.Texture. A file that cannot be written ends the export with a VortelError
// naming it. ColHardAngle and LODBuf are back as they were in every case.
void CSSaveToDAE(const TCS& S, const TColladaFiles& Files, FileSet& Set);

// The whole save, all of its files or none: the texture picture TxBmp as Files.Texture and CSSaveToDAE in one file
// set. A failure leaves every earlier file as it was and creates none. Once all are written, a numbered Files.Base
// adds a line for each file to FileNameNewMsg.
void CSSaveToCollada(const TCS& S, const TColladaFiles& Files);

}  // namespace vortel

#pragma once

// Every setting at one moment, for tests that change settings and must leave them as they found them.

#include <variant>
#include <vector>

#include <QString>

#include "engine/settings_values.h"
#include "fileio/settings.h"

// Those "Setup.ini" keeps and those it does not (the object size with its derived values, the snap angle, the
// symmetry choice, the author text). Restore puts each of them back as it was.
class TSettingsRecord {
public:
    TSettingsRecord()  // takes the values of now
        : objectSize_(vortel::ObjectSize),
          objectSizeRatio_(vortel::ObjectSizeRatio),
          objectSizeAspect_(vortel::ObjectSizeAspect),
          objectAspectMax_(vortel::ObjectAspectMax),
          gridRadAngle_(vortel::GridRadAngle),
          symmetryMode_(vortel::SymmetryMode),
          authorName_(vortel::AuthorName) {
        for (const vortel::TSettingVariable& v : variables_)
            kept_.push_back(std::visit([](auto* var) { return Value(*var); }, v));
    }

    void Restore() const {
        for (size_t k = 0; k < variables_.size(); ++k)
            std::visit([&](auto* var) { *var = std::get<std::remove_pointer_t<decltype(var)>>(kept_[k]); },
                       variables_[k]);
        vortel::ObjectSize = objectSize_;
        vortel::ObjectSizeRatio = objectSizeRatio_;
        vortel::ObjectSizeAspect = objectSizeAspect_;
        vortel::ObjectAspectMax = objectAspectMax_;
        vortel::GridRadAngle = gridRadAngle_;
        vortel::SymmetryMode = symmetryMode_;
        vortel::AuthorName = authorName_;
    }

private:
    using Value = std::variant<int32_t, bool, double, vortel::TAlphaColor, QString>;

    std::vector<vortel::TSettingVariable> variables_ = vortel::SettingVariables();
    std::vector<Value> kept_;
    vortel::TDbl3D objectSize_, objectSizeRatio_, objectSizeAspect_;
    double objectAspectMax_, gridRadAngle_;
    int32_t symmetryMode_;
    QString authorName_;
};

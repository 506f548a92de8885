#pragma once

#include "gui/control/ZuControl.h"

// A direction in the plane kept at unit length: a circle with a pointer from the centre. A
// left click or drag points the vector at the mouse. The vector lives in the editor or in
// storage the owner binds.
class ZuVector2DEditor : public ZuControl {
public:
    struct Vector {
        double x = 0.0;
        double y = 0.0;
    };
    // A pointer at the record's own vector asks the editor to keep the vector itself; any other
    // names the owner's storage.
    struct Binding {
        Vector value;
        Vector* pointer;
        bool hasInitialValue;
        static Binding Own(double x, double y, bool initial) {
            Binding b{{x, y}, nullptr, initial};
            return b;
        }
        static Binding To(Vector* storage) { return Binding{{}, storage, false}; }
    };
    // The y-up flag: positive y points up on the screen.
    static constexpr int32_t kYUp = 64 + 16;

    // The XML form: the own vector, no initial value.
    ZuVector2DEditor(ZuControl* parent, const ZuString& name);
    ZuVector2DEditor(ZuControl* parent, const ZuString& name, const Binding& binding);

    void LoadFromXml(ZuXMLItem* element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(ZuDrawer* drawer) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool OnEvent(ZuSystemEvent& event) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    void SetValue(const Binding& binding);
    // x, y in window coordinates.
    void SetFromPoint(int32_t x, int32_t y);
    Vector GetValue() const;
    void SetYUp(bool on);
    // "x,y" or "x;y"; components not read (or not finite) are 0.
    static Vector ParseVector(const ZuString& text);

    // Fields, in order.
    Vector own;
    Vector* vector;

private:
    void Bind(const Binding& binding);
};

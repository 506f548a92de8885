#pragma once

#include "gui/control/ZuControl.h"

class ZuButton;
class ZuScrollBar;

// A scroll bar with zoom buttons that shows and edits a view (start, width) of a real range.
// The bar runs over the fixed integer range 0 … kUnits, so it never knows the units.
class ZuZoomer : public ZuControl {
public:
    static constexpr int32_t kUnits = 0x3FFFFFFF;
    enum : int32_t { ButtonZoomIn = 1, ButtonZoomOut = 2, ButtonZoomDefault = 4 };

    ZuZoomer(ZuControl* parent, const ZuString& name, int32_t orientation, double min, double max, int32_t buttons,
             double minimalViewWidth);
    // The XML form: 0 … 1, minimal width 0.1, no children until LoadFromXml.
    ZuZoomer(ZuControl* parent, const ZuString& name);

    void LoadFromXml(ZuXMLItem* element) override;
    void GetHelp(ZuXMLItem* help) override;
    bool HasOwnHelp() override { return true; }
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    void ZoomDefault(bool notify);
    void ZoomInAt(double x, bool notify);
    void ZoomOutAt(double x, bool notify);
    void SetZoomRatio(double ratio, bool notify);
    void SetStart(double value, bool notify);
    void SetWidth(double value, bool notify);
    void SetView(double min, double max, double start, double width, bool notify);
    // Clamps the view, maps it onto the bar, the buttons and the bound variables.
    void UpdateView(bool notify);

    double GetStart() const;
    double GetWidth() const;

    // Fields, in order.
    ZuScrollBar* scrollBar = nullptr;
    ZuButton* zoomInButton = nullptr;
    ZuButton* zoomOutButton = nullptr;
    ZuButton* zoomDefaultButton = nullptr;
    double min = 0.0, max = 1.0;
    double minimalViewWidth = 0.1;
    double start = 0.0;
    double width = 1.0;
    double* boundStart = nullptr;
    double* boundEnd = nullptr;
    ZuControl* redrawTarget = nullptr;
    double zoomFactor = 0.5;
    double stepFraction = 0.15;

private:
    void CreateParts(int32_t orientation, int32_t buttons);
    ZuButton* AddButton(const char* name, int32_t icon, void (ZuZoomer::*handler)(ZuOnClickParams*));
    void OnScrollBarChange(ZuOnNotifyParams* params);
    void OnZoomIn(ZuOnClickParams*) { ZoomIn(true); }
    void OnZoomOut(ZuOnClickParams*) { ZoomOut(true); }
    void OnZoomDefault(ZuOnClickParams*) { ZoomDefault(true); }
};

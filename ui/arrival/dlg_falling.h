// The snowflake (32 x 32, round, falls in 201 steps of 100 ms) and the diamond-dust crystal
// (128 x 128, crystal-shaped, drifts in 201 steps of 150 ms, dragged by any point). When its fall
// ends the window hides and its owner lets it go.
#pragma once

#include <QRegion>

#include "ui/arrival/arrival_geometry.h"
#include "ui/arrival/display_window.h"

class CDlgFalling : public DisplayWindow {
public:
    void OnTimerStep() override;
    const arrival::Path& FlightPath() const { return m_path; }
    const QRegion& Shape() const { return m_shape; }

    int m_nRand1 = 1;
    int m_nRand2 = 1;

protected:
    struct Kind {
        int kind;
        int size;
        int stepMs;
        const char* picture;
        bool draggable;
        bool shapeFirst;  // the window takes its shape before its picture is read
    };
    CDlgFalling(const ArrivalServices& services, const Kind& kind);
    virtual arrival::Path MakePath() const = 0;
    virtual arrival::Point PositionAt(int step) const = 0;
    virtual QRegion WindowShape() const = 0;

    void Start() override;
    void paintEvent(QPaintEvent* event) override;

    arrival::Path m_path;

private:
    void MoveTo(arrival::Point at);
    void SetShape(const QRegion& region);

    const Kind m_kindInfo;
    CDib m_dib;
    QRegion m_shape;
};

class CDlgSnow : public CDlgFalling {
public:
    explicit CDlgSnow(const ArrivalServices& services);
    static QRegion SnowRegion();

protected:
    arrival::Path MakePath() const override;
    arrival::Point PositionAt(int step) const override;
    QRegion WindowShape() const override;
};

class CDlgDiamond : public CDlgFalling {
public:
    explicit CDlgDiamond(const ArrivalServices& services);
    static QRegion CrystalRegion();

protected:
    arrival::Path MakePath() const override;
    arrival::Point PositionAt(int step) const override;
    QRegion WindowShape() const override;
};

// A path: control points (position and speed) and the polyline of nodes computed from them, straight through the
// points or smoothed into curves. Followers address a path by the fraction of its length (0 start, 1 end).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SPathPoint
{
    float x, y;
    float speed; // percent of the follower's speed; 100 is normal speed
};

struct SPathNode
{
    float x, y, speed;
    float length; // cumulative length from the first node
};

class CPath
{
public:
    CPath() = default;
    virtual ~CPath() = default;

    // Each change recomputes the nodes at once, so readers never see stale nodes.
    int AddPoint(float x, float y, float speed);
    // Frees the points and nodes; kind, closed flag and precision stay.
    void Clear();
    // 0 or 1 stored; any other kind stores 0.
    void SetKind(uint32_t kind);
    void SetClosed(bool closed);
    // Clamped to 0..8.
    void SetPrecision(int32_t precision);
    // Kind, closed flag and precision as read from the game data (stored unchanged), then the points.
    void Load(int32_t kind, bool closed, int32_t precision, const SPathPoint* points, int count);

    int GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int GetPrecision() const { return m_precision; }
    int GetNumber() const { return static_cast<int>(m_points.size()); }
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    const SPathNode& GetNode(int i) const { return m_nodes[static_cast<size_t>(i)]; }

    float GetLength() const { return m_length; }
    float GetTime() const { return m_time; }
    // The point at fraction t (clamped to 0..1) of the length and the speed factor there; (0, 0) and 100 for a path
    // without nodes.
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;

    // Point editing and transformations (PathEdit.cpp); indices out of range are ignored. The centre of the
    // transformations is the middle of the points' bounding box.
    void InsertPoint(int index, float x, float y, float speed);
    void ChangePoint(int index, float x, float y, float speed);
    void DeletePoint(int index);
    // Point n, or the point (0, 0) with speed 1 out of range.
    SPathPoint GetPoint(int index) const;
    void Shift(float dx, float dy);
    void Mirror();
    void Flip();
    void Rotate(float angle);
    void Scale(float xscale, float yscale);
    void Reverse();
    // Appends the other path's points (the path itself may be given); nothing for null.
    void Append(const CPath* other);
    // Kind, closed flag, precision and points of the other path.
    void Assign(const CPath& other);

    // One line strip in the draw colour, a vertex per 4 pixels of length (PathDraw.cpp): at the path's own
    // coordinates plus (x, y) when absolute, else moved so that it starts at (x, y).
    void Draw(bool absolute, float x, float y) const;

private:
    void Recompute();
    void ComputeStraight();
    void ComputeSmooth();
    void Subdivide(const SPathNode& a, const SPathNode& b, const SPathNode& c, int depth);
    void AddNode(float x, float y, float speed);
    // Room for one more point: a full array grows to the new count plus 5.
    void ReserveOnePoint();
    // Applies a function to every point relative to the centre, then recomputes.
    template <typename F> void TransformAboutCentre(F f);

    std::vector<SPathPoint> m_points;
    std::vector<SPathNode> m_nodes;
    int32_t m_kind = 0; // 0 straight, 1 smooth
    bool m_closed = true;
    int32_t m_precision = 4;
    float m_length = 0.0f;
    float m_time = 0.0f;
};

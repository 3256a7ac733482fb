// The ONNX graph as an XNNPACK subgraph. Four-dimensional activations are kept channels-last
// (XNNPACK's layout): weights are turned over once here, and the input and outputs are turned at
// the net's edge only where the two layouts differ in memory. Transposes between the layouts
// become nothing; a channel Concat with a constant becomes a pad; Concats of outputs are made
// while copying the results out. Any other operator, or a use this file does not know, leaves
// the graph to the other engine, with the reason. A few patterns of the face models run as this
// file's own kernels between XNNPACK's subgraphs instead: the first convolution of a
// channels-first picture, the residual and the halving blocks, and a large matrix times a vector.

#include "FxXnnNet.h"

#include "FxXnnKernels.h"

#include <onnx/onnx_pb.h>
#include <xnnpack.h>

#include <immintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>

namespace {

// Infinite bounds tell XNNPACK's operators not to clamp their output, so they serve as the default
// wherever no Relu or Clip has been folded in.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Why a graph is not rebuilt; caught in build().
struct Unsupported : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Because this never returns, value-returning functions may end in a call to it. The exception
// unwinds through the builder to FxXnnNet::build, which hands the text to the caller as the reason
// and returns null.
[[noreturn]] void refuse(const std::string &why)
{
    throw Unsupported(why);
}

// Wraps the calls that define values, operators and runtimes, so a shape or parameter the library
// rejects ends the build with a reason instead of leaving a half-defined subgraph in use.
void check(xnn_status s, const char *what)
{
    if (s != xnn_status_success)
        refuse(std::string("XNNPACK refused ") + what + " (status " + std::to_string(int(s)) + ")");
}

// Multiplies the dimensions in [from, to), with `to` cut to the rank. An empty range gives 1, so a
// scalar with no dimensions has one element. For {2, 3, 4} from 1 the result is 12.
size_t product(const std::vector<size_t> &d, size_t from = 0, size_t to = SIZE_MAX)
{
    size_t n = 1;
    for (size_t i = from; i < std::min(to, d.size()); ++i)
        n *= d[i];
    return n;
}

// A constant: an initializer, a Constant or a ConstantOfShape. Integers are kept as well as
// floats, for shapes, pads and axes.
struct Tensor
{
    std::vector<size_t> dims;
    std::vector<float> f;
    std::vector<int64_t> i;
};

// ONNX stores raw data as little-endian bytes of fixed width, which is also how x86 holds them, so
// they are copied unchanged. memcpy is used because a string's bytes promise no alignment for T.
// The size check comes first, since the copy trusts raw.size() to fit the vector.
template <typename T> std::vector<T> rawAs(const std::string &raw, size_t n)
{
    if (raw.size() != n * sizeof(T))
        refuse("a constant of the wrong size");
    std::vector<T> v(n);
    if (n)
        std::memcpy(v.data(), raw.data(), raw.size());
    return v;
}

// Reads the values from the raw bytes or from the typed field, whichever the file filled, and
// leaves them in both number forms. Element types other than the four handled here refuse the
// graph.
Tensor readTensor(const onnx::TensorProto &t)
{
    Tensor out;
    for (int64_t d : t.dims()) {
        if (d < 0)
            refuse("a constant of open shape");
        out.dims.push_back(size_t(d));
    }
    if (t.data_location() == onnx::TensorProto::EXTERNAL)
        refuse("weights outside the model");
    const size_t n = product(out.dims);
    const bool raw = t.has_raw_data();
    switch (t.data_type()) {
    case onnx::TensorProto::FLOAT:
        out.f = raw ? rawAs<float>(t.raw_data(), n) : std::vector<float>(t.float_data().begin(), t.float_data().end());
        break;
    case onnx::TensorProto::DOUBLE: {
        const auto v =
            raw ? rawAs<double>(t.raw_data(), n) : std::vector<double>(t.double_data().begin(), t.double_data().end());
        out.f.assign(v.begin(), v.end());
        break;
    }
    case onnx::TensorProto::INT64:
        out.i =
            raw ? rawAs<int64_t>(t.raw_data(), n) : std::vector<int64_t>(t.int64_data().begin(), t.int64_data().end());
        break;
    case onnx::TensorProto::INT32: {
        const auto v =
            raw ? rawAs<int32_t>(t.raw_data(), n) : std::vector<int32_t>(t.int32_data().begin(), t.int32_data().end());
        out.i.assign(v.begin(), v.end());
        break;
    }
    default:
        refuse("a constant of type " + std::to_string(t.data_type()));
    }
    // Whichever form the type did not fill is derived from the other: integers convert to floats,
    // and floats are cut toward zero, so 2.7 reads as 2. Later code can then take shapes from `i`
    // and numbers from `f` without asking for the type.
    if (out.f.empty())
        out.f.assign(out.i.begin(), out.i.end());
    if (out.i.empty())
        for (float v : out.f)
            out.i.push_back(int64_t(v));
    // Raw data was measured already, but the typed fields were taken at whatever length they had.
    // Dimensions {2, 3} with five listed values stop here, so indexing computed from `dims` stays
    // inside `f`.
    if (out.f.size() != n)
        refuse("a constant of the wrong size");
    return out;
}

// Returns a pointer into the node itself, or null when the attribute is absent. The typed helpers
// below turn that null into their fallback, which callers set to the value ONNX defines for a
// missing attribute.
const onnx::AttributeProto *attr(const onnx::NodeProto &n, const char *name)
{
    for (const auto &a : n.attribute())
        if (a.name() == name)
            return &a;
    return nullptr;
}

int64_t intAttr(const onnx::NodeProto &n, const char *name, int64_t fallback)
{
    const auto *a = attr(n, name);
    return a ? a->i() : fallback;
}

float floatAttr(const onnx::NodeProto &n, const char *name, float fallback)
{
    const auto *a = attr(n, name);
    return a ? a->f() : fallback;
}

std::string stringAttr(const onnx::NodeProto &n, const char *name, const std::string &fallback)
{
    const auto *a = attr(n, name);
    return a ? a->s() : fallback;
}

// The fallback stands in only for a missing attribute. A list that is present but empty comes back
// empty, which is why callers check the size before indexing.
std::vector<int64_t> intsAttr(const onnx::NodeProto &n, const char *name, std::vector<int64_t> fallback)
{
    const auto *a = attr(n, name);
    return a ? std::vector<int64_t>(a->ints().begin(), a->ints().end()) : fallback;
}

// Where a value's elements lie. Plain: as its ONNX dimensions. ChannelLast: a 4-D [N, C, H, W]
// value stored [N, H, W, C]. FlatCL: [N, C*H*W] flattened from a ChannelLast value, stored in
// its [N, H*W*C] order (only a matrix product with constant weights takes it, its columns put
// in that order).
enum class Layout { Plain, ChannelLast, FlatCL };

// A handle to an activation. Copies of it name the same memory through `id`, so changing the
// layout or dimensions of a copy relabels the elements without moving them. `dims` stays in ONNX's
// order whatever the layout; stored() gives the order in memory.
struct Value
{
    uint32_t id = XNN_INVALID_VALUE_ID;
    std::vector<size_t> dims; // ONNX's
    Layout layout = Layout::Plain;
    size_t c = 0, h = 0, w = 0; // FlatCL: the 4-D value it came from

    // The shape to hand to XNNPACK. A ChannelLast value of [1, 3, 192, 192] is stored as {1, 192,
    // 192, 3}; a FlatCL value is two-dimensional already and differs from Plain only in the order
    // of its columns.
    std::vector<size_t> stored() const
    {
        if (layout == Layout::ChannelLast)
            return {dims[0], dims[2], dims[3], dims[1]};
        return dims;
    }
};

// A 4-D value whose channels-first and channels-last orders are the same memory.
bool sameMemory(const std::vector<size_t> &d)
{
    return d.size() == 4 && (d[1] == 1 || d[2] * d[3] == 1);
}

// A spatial window of a ChannelLast value, taken by Slice: made by nothing until a depthwise
// convolution reads it.
struct Window
{
    // A name rather than a Value, because the source may be a pad that has not been made and may
    // never need to be.
    std::string source;
    std::vector<size_t> dims; // the source's
    size_t y0 = 0, x0 = 0, h = 0, w = 0;
};

// A zero pad of a picture's rows and columns that only windows read: the convolution over them
// pads by itself, with fewer rows and columns than the pad where its kernel is smaller.
struct PendingPad
{
    // The value before padding. It may have been made several segments before the convolution that
    // finally reads it, so its reader must call here() on its id first.
    Value input;
    std::vector<size_t> pre, post; // ONNX's order
    std::vector<size_t> dims;
};

// A depthwise convolution over a value not yet made: the converter splits a 5 x 5 depthwise
// kernel into four 3 x 3 ones on windows of one padded value and sums them (the other engine has
// a fast path for 3 x 3 only); the sum of such parts is again one, made as a single convolution
// when something else reads it.
struct Partial
{
    std::string source;
    std::vector<size_t> dims; // the source's, [N, C, Hs, Ws]
    // The kernel's extent is counted from the source's top left corner, not from the window's. A
    // 3-row kernel on a window starting at row 2 has kh = 5 with two zero rows first. ho and wo
    // are the output size the window gave, which the finished convolution must reproduce.
    size_t sh = 1, sw = 1, kh = 0, kw = 0, ho = 0, wo = 0;
    std::vector<float> kernel; // [kh][kw][C]
    std::vector<float> bias;   // [C]
};

// One value to copy out. An ordinary output has a single piece; an output made by a Concat has one
// for each input. `id` is the value that is read at the end, and it differs from value.id when the
// input had to be copied.
struct OutPiece
{
    uint32_t id = 0;
    Value value;
    const float *data = nullptr; // in the net's memory
};

// `axis` matters only with more than one piece, and `dims` then holds the joined shape, its axis
// being the sum of the pieces'.
struct Output
{
    std::vector<OutPiece> pieces;
    size_t axis = 0;
    std::vector<size_t> dims;
};

// XNNPACK is initialised once for the process, even when several nets are built from different
// threads. The status is kept so that later builds see the same result without trying again.
std::once_flag g_initOnce;
xnn_status g_init = xnn_status_uninitialized;

} // namespace

// One step of a run: an XNNPACK runtime, or one of our own kernels between two of them.
struct Stage
{
    // Null for a stage that runs one of the net's own kernels; run() decides between the two by
    // testing `own`.
    xnn_runtime_t runtime = nullptr;
    std::function<void(const float *, float *)> own;
    // Null means that the kernel reads the pointer passed to run() instead of the net's memory.
    const float *in = nullptr; // the own kernel's, in the net's memory
    float *out = nullptr;
};

// What must outlast the builder: the stages in running order, the memory their addresses point
// into, the weights, and where to find the outputs. The stages keep raw addresses into `memory`,
// so it is allocated once during the build and never moved.
struct FxXnnNet::Impl
{
    std::vector<Stage> stages;
    // XNNPACK is given plain pointers to these floats. Each vector sits behind its own pointer, so
    // adding more weights moves neither the vector objects nor their contents.
    std::vector<std::unique_ptr<std::vector<float>>> weights; // outlive the runtimes
    std::vector<int64_t> inputShape;
    Value input;
    float *inputData = nullptr; // in `memory`
    bool inputTaken = false;    // the first step reads the caller's input itself
    // Every activation, the input and the outputs, laid out by the builder.
    void *memory = nullptr;
    std::vector<Output> outputs;
    // Sized at build time and overwritten by each successful run, so the caller's reference stays
    // good but its contents last only until the next run.
    std::vector<std::vector<float>> results;

    // Runtimes go before the memory they were set up with; the weights are members and are
    // destroyed after this body. A build that stopped early may leave `memory` null, which free
    // accepts.
    ~Impl()
    {
        for (const Stage &s : stages)
            if (s.runtime)
                xnn_delete_runtime(s.runtime);
        std::free(memory);
    }
};

namespace {

using FxXnnKernels::DownBlock;
using FxXnnKernels::HalfMatVec;
using FxXnnKernels::HeadConv;
using FxXnnKernels::ResidualBlock;

// Lives only for the duration of a build. build() indexes the graph and walks its nodes in order;
// each handler fetches inputs with need(), makes an output with fresh(), defines the operator,
// records the step with ran() and publishes the name with define(). Memory has no addresses until
// the walk is over, when plan() lays it out and the runtimes are created against it. What has to
// survive is moved into the net.
class Builder
{
public:
    Builder(const onnx::GraphProto &g, FxXnnNet::Impl &net)
        : g_(g)
        , net_(net)
    {
    }

    // Runs on success and also when build() throws. The runtimes do not need their subgraphs once
    // created. Segments of the net's own kernels hold no subgraph.
    ~Builder()
    {
        for (const Segment &s : segments_)
            if (s.sub)
                xnn_delete_subgraph(s.sub);
    }

    void build();

private:
    const onnx::GraphProto &g_;
    FxXnnNet::Impl &net_;
    xnn_subgraph_t sub_ = nullptr; // the last segment's
    // nextExternal_ is the next id to give out; externalIds_ is how many ids each subgraph
    // reserves. Reserving the same range everywhere lets one id mean the same activation in every
    // segment.
    uint32_t nextExternal_ = 0, externalIds_ = 0;

    // The graph runs as XNNPACK subgraphs with our own kernels between them. Every activation is
    // an external value of the net's memory, so a value made in one segment is defined again, by
    // its id, in each later one that reads it.
    struct Segment
    {
        xnn_subgraph_t sub = nullptr;
        std::set<uint32_t> ids; // the external values defined in it
        // Operators recorded in the segment. One that ends with none gets no runtime, as happens
        // between two kernels of the net's own that follow each other.
        int ops = 0;
        std::function<void(const float *, float *)> own;
        // Set only for a segment that runs a kernel of the net's own.
        uint32_t in = XNN_INVALID_VALUE_ID, out = XNN_INVALID_VALUE_ID;
        bool fromCaller = false; // reads the caller's input, not the net's copy of it
    };
    std::vector<Segment> segments_;

    // Starts the subgraph that the following definitions go into. sub_ has to follow the last
    // segment, because the operators and tensor() write to it. Weights carry no external id, so
    // they belong to the subgraph they were defined in and are defined beside their operator.
    void openSegment()
    {
        Segment s;
        check(xnn_create_subgraph(externalIds_, 0, &s.sub), "a subgraph");
        segments_.push_back(std::move(s));
        sub_ = segments_.back().sub;
    }

    // `id` as a value of the segment being built.
    void here(uint32_t id)
    {
        // To be called before an operator of this segment reads `id`. A value made or already read
        // here is in `ids` and is left alone; one from an earlier segment is declared again under
        // the same id as an external input, with the stored shape that planned() recorded.
        Segment &s = segments_.back();
        if (s.ids.count(id))
            return;
        const auto &dims = dimsOf_.at(id);
        uint32_t got = XNN_INVALID_VALUE_ID;
        check(xnn_define_tensor_value(sub_, xnn_datatype_fp32, dims.size(), dims.data(), nullptr, id,
                                      XNN_VALUE_FLAG_EXTERNAL_INPUT, &got),
              "a tensor");
        s.ids.insert(id);
    }

    // Our own kernel from `in` to `out`, between the segments before and after it.
    void ownStep(std::function<void(const float *, float *)> kernel, uint32_t in, uint32_t out, bool fromCaller = false)
    {
        // The kernel gets a segment to itself, pushed before ran() so that the step is counted
        // there, and a new subgraph is opened after it. The operators defined so far therefore run
        // before the kernel and those defined later run after it. The output must already be
        // planned, since ran() looks up its slot.
        Segment s;
        s.fromCaller = fromCaller;
        s.own = std::move(kernel);
        s.in = in;
        s.out = out;
        segments_.push_back(std::move(s));
        ran({in}, out);
        openSegment();
    }
    std::map<std::string, Tensor> consts_;
    // Activations that already exist, by ONNX name. A name may instead be waiting in windows_,
    // pendingPads_ or partials_; needHere() looks through these in turn and moves what it makes
    // into this map.
    std::map<std::string, Value> values_;
    std::map<std::string, Window> windows_;
    std::map<std::string, PendingPad> pendingPads_;
    std::map<std::string, Partial> partials_;
    // Node indices for each value, one entry for each time it is read. Mul(x, x) puts its index
    // under x twice, so the tests for a single reader fail for it, as they should.
    std::map<std::string, std::vector<int>> consumers_;
    std::set<std::string> graphOutputs_;
    // For an output made by joining values: the names of the parts and the axis. No activation
    // exists under the output's own name.
    std::map<std::string, std::pair<std::vector<std::string>, size_t>> outputConcats_;
    // Nodes whose work an earlier node has taken over. node() passes them by, and the pattern
    // searches treat them as gone.
    std::set<int> skip_;

    // The builder places every activation itself, so that values of one size share memory by
    // lifetime and an elementwise operator writes over an input read for the last time: the
    // engine's own planner took twice the memory on the mesh, all of it refetched after a pause.
    // A view is a value of another shape over its source's memory, made by no operator.
    struct Slot
    {
        size_t bytes = 0;
        // An empty lifetime until ran() widens it. plan() takes a value still empty at the end as
        // alive throughout, so nothing shares its memory.
        int first = INT_MAX, last = -1;
        uint32_t view = XNN_INVALID_VALUE_ID;
        // Valid after plan(), and only for a slot that is not a view; others find their place
        // through root().
        size_t offset = 0;
    };
    std::map<uint32_t, Slot> slots_;
    // Operators whose output may take the memory of one of these inputs of its very shape.
    struct InPlace
    {
        int step;
        uint32_t out;
        std::vector<uint32_t> inputs;
    };
    std::vector<InPlace> inPlace_;
    // Counts operators across all segments, so lifetimes from different subgraphs can be compared
    // directly.
    int step_ = 0;

    // Follows views to the value that owns the memory; a reshape of a reshape takes two hops. An
    // id without a slot, such as a weight's, is returned as it is. plan() adds views of its own,
    // so a root found before it must be looked up again afterwards.
    uint32_t root(uint32_t id) const
    {
        for (auto it = slots_.find(id); it != slots_.end() && it->second.view != XNN_INVALID_VALUE_ID;
             it = slots_.find(id))
            id = it->second.view;
        return id;
    }

    // An operator defined: its values' lifetimes reach this step.
    void ran(std::initializer_list<uint32_t> inputs, uint32_t out, bool elementwise = false)
    {
        // Lifetimes are kept on the root, so reading a view keeps its source alive. Weights have
        // no slot and are skipped. An elementwise step also lists the inputs whose memory its
        // output may take.
        InPlace ip{step_, out, {}};
        for (uint32_t id : inputs) {
            const uint32_t r = root(id);
            auto it = slots_.find(r);
            if (it == slots_.end())
                continue;
            it->second.first = std::min(it->second.first, step_);
            it->second.last = std::max(it->second.last, step_);
            // The shapes must match exactly. A broadcast input is read again for later elements,
            // so writing the output over it would spoil values still needed.
            if (elementwise && it->second.bytes == slots_.at(out).bytes && dimsOf_.at(id) == dimsOf_.at(out))
                ip.inputs.push_back(id);
        }
        Slot &o = slots_.at(out);
        // Making a value counts as using it, so even an output nobody reads holds its memory
        // during its own step and cannot land on that step's inputs.
        o.first = std::min(o.first, step_);
        o.last = std::max(o.last, step_);
        if (!ip.inputs.empty())
            inPlace_.push_back(std::move(ip));
        ++segments_.back().ops;
        ++step_;
    }
    // Shapes in stored order, by id. here() needs them to declare a value again, and ran() to
    // compare an input with its output.
    std::map<uint32_t, std::vector<size_t>> dimsOf_;

    // Gives an activation its external id, its slot and its recorded shape in the current segment.
    // No memory is assigned yet. With `view` set, the slot is never placed and resolves to the
    // other value's memory.
    uint32_t planned(const std::vector<size_t> &stored, uint32_t flags, uint32_t view = XNN_INVALID_VALUE_ID)
    {
        const uint32_t id = tensor(stored, nullptr, nextExternal_++, flags);
        Slot slot;
        slot.bytes = product(stored) * sizeof(float);
        slot.view = view;
        slots_[id] = slot;
        dimsOf_[id] = stored;
        return id;
    }

    void plan();

    // A Relu or Clip that is all that reads `n`'s output, with bounds known now: made by `n`
    // itself, its output the same value.
    std::pair<float, float> clampAfter(const onnx::NodeProto &n)
    {
        // Has a side effect: when the reader qualifies, it is marked as skipped and its output
        // name is tied to this node's. The caller must therefore use the returned bounds and
        // publish with define(). A Conv followed by Clip(0, 6) gets {0, 6}, and both names lead to
        // the convolution's value.
        const auto &users = consumers_[n.output(0)];
        if (users.size() != 1 || graphOutputs_.count(n.output(0)))
            return {-kInf, kInf};
        const auto &c = g_.node(users[0]);
        if (!c.domain().empty() && c.domain() != "ai.onnx")
            return {-kInf, kInf};
        float lo = -kInf, hi = kInf;
        if (c.op_type() == "Relu") {
            lo = 0.0f;
        } else if (c.op_type() == "Clip") {
            // Older Clips keep their bounds in attributes, newer ones in optional inputs. A bound
            // that is computed at run time, or an empty constant, leaves the Clip as an operator
            // of its own.
            lo = floatAttr(c, "min", -kInf);
            hi = floatAttr(c, "max", kInf);
            for (int i : {1, 2}) {
                if (!hasInput(c, i))
                    continue;
                if (!isConst(c.input(i)) || consts_.at(c.input(i)).f.empty())
                    return {-kInf, kInf};
                (i == 1 ? lo : hi) = consts_.at(c.input(i)).f[0];
            }
            // Written as a negation so that a NaN bound, for which every comparison is false, also
            // declines the fusion.
            if (!(lo <= hi))
                return {-kInf, kInf};
        } else {
            return {-kInf, kInf};
        }
        skip_.insert(users[0]);
        fusedAs_[n.output(0)] = c.output(0);
        return {lo, hi};
    }
    // From a node's output name to that of the Relu or Clip folded into it. define() publishes the
    // value under both.
    std::map<std::string, std::string> fusedAs_;

    bool isConst(const std::string &name) const { return consts_.count(name) != 0; }
    // The one node of `op` that reads `v` (not a graph output, not taken already), or -1.
    int onlyReader(const std::string &v, const char *op)
    {
        // A node that reads the value twice has two entries and is rejected. The operator's domain
        // is checked too, since another domain may use the same name for something else.
        const auto &users = consumers_[v];
        if (users.size() != 1 || graphOutputs_.count(v) || skip_.count(users[0]))
            return -1;
        const auto &u = g_.node(users[0]);
        return u.op_type() == op && (u.domain().empty() || u.domain() == "ai.onnx") ? users[0] : -1;
    }
    // The channels-last value a block of the net's own kernels may read: its convolution's
    // weights and bias are constants, on a processor with AVX2 and FMA; else null.
    const Value *kernelInput(const onnx::NodeProto &conv) const
    {
        // Looks only among finished values, so asking about a pattern never forces a pending pad
        // or a split convolution to be made. The processor test runs once and is remembered.
        static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        const auto xi = values_.find(conv.input(0));
        if (!avx2 || xi == values_.end() || xi->second.layout != Layout::ChannelLast || !isConst(conv.input(1)) ||
            (hasInput(conv, 2) && !isConst(conv.input(2))))
            return nullptr;
        return &xi->second;
    }
    // The convolution with constant weights and bias that alone reads the output of `n`, or -1.
    int pointwiseAfter(const onnx::NodeProto &n)
    {
        // The kernel size is not checked here, so callers compare the weights' dimensions
        // themselves. Testing input(0) excludes a convolution that reads the value as its weights
        // or bias.
        const int at = onlyReader(n.output(0), "Conv");
        if (at < 0)
            return -1;
        const auto &conv = g_.node(at);
        if (conv.input(0) != n.output(0) || !isConst(conv.input(1)) || (hasInput(conv, 2) && !isConst(conv.input(2))))
            return -1;
        return at;
    }
    // A convolution's bias (its third input), else zeros.
    std::vector<float> biasOf(const onnx::NodeProto &conv, size_t channels) const
    {
        // The length is whatever the constant holds. Callers compare it with the channel count
        // before they commit to a kernel, which reads one bias for each channel.
        return hasInput(conv, 2) ? consts_.at(conv.input(2)).f : std::vector<float>(channels, 0.0f);
    }
    // A PRelu that alone reads `v` with one slope or one a channel: its node, with `slope` set;
    // else -1, with `slope` all ones.
    int slopeAfter(const std::string &v, size_t channels, std::vector<float> &slope)
    {
        // Ones are neutral: the kernels multiply negative numbers by the slope, and multiplying by
        // one leaves them alone, so a block without a PRelu needs no separate path.
        slope.assign(channels, 1.0f);
        const int pr = onlyReader(v, "PRelu");
        if (pr < 0 || !isConst(g_.node(pr).input(1)))
            return -1;
        const Tensor &s = consts_.at(g_.node(pr).input(1));
        // Missing leading dimensions are filled with ones, as broadcasting does. A slope of [32,
        // 1, 1] becomes [1, 32, 1, 1] and is one a channel, while [32] becomes [1, 1, 1, 32],
        // which would vary along the width and is declined.
        std::vector<size_t> d(4 - std::min<size_t>(4, s.dims.size()), 1);
        d.insert(d.end(), s.dims.begin(), s.dims.end());
        if (d.size() != 4 || d[0] != 1 || d[2] != 1 || d[3] != 1 || (d[1] != channels && d[1] != 1))
            return -1;
        // A single slope is repeated, since the kernels load eight slopes at a time.
        slope = d[1] == channels ? s.f : std::vector<float>(channels, s.f[0]);
        return pr;
    }

    // For inputs that must be known at build time. The reference points into a std::map, so
    // constants added later do not invalidate it.
    const Tensor &constant(const onnx::NodeProto &n, int i)
    {
        if (i >= n.input_size() || !isConst(n.input(i)))
            refuse(n.op_type() + " with a computed " + std::to_string(i) + ". input");
        return consts_.at(n.input(i));
    }

    // ONNX leaves out an optional input in the middle of the list by giving it an empty name, so
    // both the count and the name have to be looked at.
    bool hasInput(const onnx::NodeProto &n, int i) const { return i < n.input_size() && !n.input(i).empty(); }

    // Defines either a weight, when `data` is given, or an activation, when `flags` mark it as
    // external. A weight has its id chosen by XNNPACK and never enters the memory plan.
    uint32_t tensor(const std::vector<size_t> &stored, const std::vector<float> *data, uint32_t external = 0,
                    uint32_t flags = 0)
    {
        const void *p = nullptr;
        if (data) {
            auto copy = std::make_unique<std::vector<float>>(*data);
            // XNNPACK may read up to XNN_EXTRA_BYTES past the end of a buffer, so the copy is
            // lengthened by that much. The pointer is taken after the resize, which may move the
            // floats; moving the unique_ptr afterwards does not.
            copy->resize(copy->size() + XNN_EXTRA_BYTES / sizeof(float));
            p = copy->data();
            net_.weights.push_back(std::move(copy));
        }
        uint32_t id = XNN_INVALID_VALUE_ID;
        check(xnn_define_tensor_value(sub_, xnn_datatype_fp32, stored.size(), stored.data(), p,
                                      flags ? external : XNN_INVALID_VALUE_ID, flags, &id),
              "a tensor");
        // A value defined here as an operator's output counts as present, so here() will not
        // declare it a second time in this segment.
        if (flags)
            segments_.back().ids.insert(id);
        return id;
    }

    // Plans an output in the current segment. The caller still has to define the operator that
    // fills it and then call ran(). The c, h and w of a flattened value are not set, so handlers
    // that pass such a value through copy them.
    Value fresh(std::vector<size_t> dims, Layout layout)
    {
        Value v;
        v.dims = std::move(dims);
        v.layout = layout;
        v.id = planned(v.stored(), XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
        return v;
    }

    // `x` padded by `pre` and `post` (ONNX's order) with `value`, into a new value of `dims`.
    Value padded(const Value &x, std::vector<size_t> pre, std::vector<size_t> post, std::vector<size_t> dims, float value)
    {
        // XNNPACK counts the pads along the stored order. Sixteen channels added after a picture's
        // own come in as post = {0, 16, 0, 0} and go out as {0, 0, 0, 16}.
        if (x.layout == Layout::ChannelLast) {
            pre = {pre[0], pre[2], pre[3], pre[1]};
            post = {post[0], post[2], post[3], post[1]};
        }
        // When a pending pad is made late, its input may come from an earlier segment and must be
        // declared here before the operator reads it.
        here(x.id);
        const Value out = fresh(std::move(dims), x.layout);
        check(xnn_define_static_constant_pad(sub_, pre.data(), post.data(), value, x.id, out.id, 0), "a pad");
        ran({x.id}, out.id);
        return out;
    }

    // The activation named `name`, made now if it was left for later.
    Value need(const std::string &name)
    {
        // Returns the value ready for an XNNPACK operator in the current segment. Code that may
        // hand it to one of the net's own kernels, or only copy it out, uses needHere() instead.
        Value v = needHere(name);
        here(v.id);
        return v;
    }

    Value needHere(const std::string &name)
    {
        if (auto it = values_.find(name); it != values_.end())
            return it->second;
        // A split convolution is made when something first asks for it, and then cached under its
        // name, so further readers share the one result.
        if (auto it = partials_.find(name); it != partials_.end()) {
            Value v = make(it->second);
            partials_.erase(it);
            return values_[name] = v;
        }
        if (auto it = pendingPads_.find(name); it != pendingPads_.end()) {
            // Copied because erasing the entry destroys the original, which is still needed to
            // make the pad.
            const PendingPad pp = it->second;
            pendingPads_.erase(it);
            return values_[name] = padded(pp.input, pp.pre, pp.post, pp.dims, 0.0f);
        }
        if (windows_.count(name))
            refuse("a Slice that is not read by a depthwise convolution");
        if (isConst(name))
            refuse("an operator on constants only");
        refuse("a value nothing makes: " + name);
    }

    // Valid only when the new shape lists the stored elements in the same order; the callers check
    // that. c, h and w start at zero, so Flatten fills them in itself.
    Value reshape(const Value &v, std::vector<size_t> dims, Layout layout)
    {
        Value out;
        out.dims = std::move(dims);
        out.layout = layout;
        // With an equal stored shape a new label on the same id is enough. Otherwise XNNPACK needs
        // a value of the other shape, and the view gives it one over the same memory.
        if (out.stored() == v.stored()) {
            out.id = v.id;
            return out;
        }
        // The same elements in the same order: a view, no copy.
        out.id = planned(out.stored(), XNN_VALUE_FLAG_EXTERNAL_INPUT, v.id);
        return out;
    }

    // A picture is relabelled only where both orders agree in memory, as for [1, 64, 1, 1].
    // Elsewhere a real transpose would be needed, and the graph is refused.
    Value channelLast(const Value &v)
    {
        if (v.layout == Layout::ChannelLast)
            return v;
        if (v.layout == Layout::Plain && sameMemory(v.dims))
            return reshape(v, v.dims, Layout::ChannelLast);
        refuse("a channels-first value where channels-last is needed");
    }

    // The reverse of channelLast(), with the same condition. A FlatCL value is refused as well,
    // because its columns are not in ONNX's order.
    Value plain(const Value &v)
    {
        if (v.layout == Layout::Plain)
            return v;
        if (v.layout == Layout::ChannelLast && sameMemory(v.dims))
            return reshape(v, v.dims, Layout::Plain);
        refuse("a channels-last value where its own order is needed");
    }

    // Makes the value available to later nodes. For a node that absorbed a clamp, the clamp's
    // output name gets it too, since that node will be skipped and would never publish it.
    void define(const std::string &name, const Value &v)
    {
        values_[name] = v;
        if (auto it = fusedAs_.find(name); it != fusedAs_.end())
            values_[it->second] = v;
    }

    std::vector<float> *keep(std::vector<float> data)
    {
        net_.weights.push_back(std::make_unique<std::vector<float>>(std::move(data)));
        return net_.weights.back().get();
    }

    // Pads [top, left, bottom, right] from pads or auto_pad for a window of `k` (dilated) with
    // `stride` over h x w.
    std::vector<size_t> spatialPads(const onnx::NodeProto &n, size_t h, size_t w, size_t kh, size_t kw, size_t sh,
                                    size_t sw)
    {
        // `kh` and `kw` are the window's extent after dilation. The result keeps ONNX's order of
        // top, left, bottom, right; XNNPACK's functions take top, right, bottom, left, so their
        // callers pass p[0], p[3], p[2], p[1].
        const std::string autoPad = stringAttr(n, "auto_pad", "NOTSET");
        if (autoPad == "NOTSET") {
            const auto p = intsAttr(n, "pads", {0, 0, 0, 0});
            if (p.size() != 4 || std::any_of(p.begin(), p.end(), [](int64_t v) { return v < 0; }))
                refuse(n.op_type() + " with pads of another form");
            return {size_t(p[0]), size_t(p[1]), size_t(p[2]), size_t(p[3])};
        }
        if (autoPad == "VALID")
            return {0, 0, 0, 0};
        if (autoPad != "SAME_UPPER" && autoPad != "SAME_LOWER")
            refuse(n.op_type() + " with auto_pad " + autoPad);
        // The output is the size divided by the stride, rounded up, and the padding is what the
        // last window then lacks. For 192 rows, a window of 3 and stride 2: 96 outputs reach 95 *
        // 2 + 3 = 193 rows, so one is added, at the end for SAME_UPPER and at the start for
        // SAME_LOWER.
        auto same = [&](size_t size, size_t k, size_t s, size_t &begin, size_t &end) {
            const size_t outSize = (size + s - 1) / s;
            const size_t need = (outSize - 1) * s + k;
            // With a stride larger than the window the reach can fall short of the input; the test
            // keeps the unsigned difference from wrapping.
            const size_t total = need > size ? need - size : 0;
            begin = autoPad == "SAME_UPPER" ? total / 2 : total - total / 2;
            end = total - begin;
        };
        std::vector<size_t> p(4);
        same(h, kh, sh, p[0], p[2]);
        same(w, kw, sw, p[1], p[3]);
        return p;
    }

    // Counts the positions of a window, dropping a remainder too small for another step: 192 rows
    // with one after, a window of 3 and stride 2 give 190 / 2 + 1 = 96. The check first keeps the
    // unsigned subtraction from wrapping. The stride must not be zero.
    static size_t windows(size_t size, size_t before, size_t after, size_t k, size_t stride)
    {
        if (size + before + after < k)
            refuse("a window larger than its padded input");
        return (size + before + after - k) / stride + 1;
    }

    void conv(const onnx::NodeProto &n);
    bool residualBlock(const onnx::NodeProto &n);
    bool headConv(const onnx::NodeProto &n);
    bool downBlock(const onnx::NodeProto &n);
    // Set before the nodes are walked; headConv() uses it to recognise the convolution that reads
    // the picture itself.
    std::string inputName_;
    void convOnWindow(const onnx::NodeProto &n, const Window &win);
    Value make(const Partial &p);
    void convTranspose(const onnx::NodeProto &n);
    void maxPool(const onnx::NodeProto &n);
    void binary(const onnx::NodeProto &n);
    void pad(const onnx::NodeProto &n);
    void slice(const onnx::NodeProto &n);
    void resize(const onnx::NodeProto &n);
    void concat(const onnx::NodeProto &n);
    void matrix(const onnx::NodeProto &n);
    void transpose(const onnx::NodeProto &n);
    void node(const onnx::NodeProto &n, int index);
    // The shared path of one-input elementwise operators: same shape and layout out as in, and the
    // output may be written over the input if that is its last use. The flattened value's c, h and
    // w travel along, because a later matrix product needs them to order its weights.
    void unary(const onnx::NodeProto &n, const std::function<void(uint32_t, uint32_t)> &def)
    {
        const Value x = need(n.input(0));
        Value out = fresh(x.dims, x.layout);
        out.c = x.c, out.h = x.h, out.w = x.w;
        def(x.id, out.id);
        ran({x.id}, out.id, true);
        define(n.output(0), out);
    }
};

// Windows are looked for first, since they are not finished values and need() would refuse them.
// Then the net's own kernels are tried; each declines before changing skip_ or publishing
// anything, so the next one, or XNNPACK's path below, starts from an untouched state.
void Builder::conv(const onnx::NodeProto &n)
{
    if (auto it = windows_.find(n.input(0)); it != windows_.end())
        return convOnWindow(n, it->second);
    if (residualBlock(n) || downBlock(n) || headConv(n))
        return;
    const Tensor &wt = constant(n, 1);
    if (wt.dims.size() != 4)
        refuse("a Conv other than 2-D");
    const Value x = channelLast(need(n.input(0)));
    const size_t o = wt.dims[0], ig = wt.dims[1], kh = wt.dims[2], kw = wt.dims[3];
    const size_t groups = size_t(intAttr(n, "group", 1)), c = x.dims[1];
    if (groups == 0 || ig * groups != c || o % groups)
        refuse("a Conv whose weights do not fit its input");
    const auto st = intsAttr(n, "strides", {1, 1}), dil = intsAttr(n, "dilations", {1, 1});
    if (st.size() != 2 || dil.size() != 2 || st[0] < 1 || st[1] < 1 || dil[0] < 1 || dil[1] < 1)
        refuse("a Conv with strides or dilations of another form");
    const size_t sh = size_t(st[0]), sw = size_t(st[1]), dh = size_t(dil[0]), dw = size_t(dil[1]);
    // The extent of a dilated kernel, gaps included: three rows at dilation 2 cover 5. Pads and
    // output sizes are computed with it, while XNNPACK receives the plain size and the dilation.
    const size_t ekh = (kh - 1) * dh + 1, ekw = (kw - 1) * dw + 1;
    const auto p = spatialPads(n, x.dims[2], x.dims[3], ekh, ekw, sh, sw);
    const size_t ho = windows(x.dims[2], p[0], p[2], ekh, sh), wo = windows(x.dims[3], p[1], p[3], ekw, sw);
    std::vector<float> bias(o, 0.0f);
    if (hasInput(n, 2)) {
        const Tensor &b = constant(n, 2);
        if (b.f.size() != o)
            refuse("a Conv bias of another size");
        bias = b.f;
    }
    // Left until the weights, shapes and bias have been accepted, because it already marks the
    // following clamp as done.
    const auto [lo, hi] = clampAfter(n);
    const Value out = fresh({x.dims[0], o, ho, wo}, Layout::ChannelLast);
    const uint32_t biasId = tensor({o}, &bias);
    if (ig == 1 && groups == c) {
        // Depthwise: [1, kh, kw, O], output channel o from input channel o / multiplier, as ONNX.
        std::vector<float> f(kh * kw * o);
        // Channels become the innermost index. With two channels and a 3 x 3 kernel, channel 1 at
        // row 1, column 2 moves from (1 * 3 + 1) * 3 + 2 = 14 to (1 * 3 + 2) * 2 + 1 = 11.
        for (size_t oc = 0; oc < o; ++oc)
            for (size_t y = 0; y < kh; ++y)
                for (size_t xx = 0; xx < kw; ++xx)
                    f[(y * kw + xx) * o + oc] = wt.f[(oc * kh + y) * kw + xx];
        const uint32_t filter = tensor({1, kh, kw, o}, &f);
        check(xnn_define_depthwise_convolution_2d(sub_, uint32_t(p[0]), uint32_t(p[3]), uint32_t(p[2]), uint32_t(p[1]),
                                                  uint32_t(kh), uint32_t(kw), uint32_t(sh), uint32_t(sw), uint32_t(dh),
                                                  uint32_t(dw), uint32_t(o / c), c, lo, hi, x.id, filter, biasId,
                                                  out.id, 0),
              "a depthwise convolution");
    } else {
        std::vector<float> f(o * kh * kw * ig);
        // From ONNX's [out][in][row][column] to XNNPACK's [out][row][column][in]. Only the inputs
        // of one group are stored for each output, so the same loop serves grouped convolutions.
        for (size_t oc = 0; oc < o; ++oc)
            for (size_t i = 0; i < ig; ++i)
                for (size_t y = 0; y < kh; ++y)
                    for (size_t xx = 0; xx < kw; ++xx)
                        f[((oc * kh + y) * kw + xx) * ig + i] = wt.f[((oc * ig + i) * kh + y) * kw + xx];
        const uint32_t filter = tensor({o, kh, kw, ig}, &f);
        check(xnn_define_convolution_2d(sub_, uint32_t(p[0]), uint32_t(p[3]), uint32_t(p[2]), uint32_t(p[1]),
                                        uint32_t(kh), uint32_t(kw), uint32_t(sh), uint32_t(sw), uint32_t(dh),
                                        uint32_t(dw), uint32_t(groups), ig, o / groups, lo, hi, x.id, filter,
                                        biasId, out.id, 0),
              "a convolution");
    }
    ran({x.id}, out.id);
    define(n.output(0), out);
}

namespace {

// A 3 x 3 depthwise convolution's weights [c][9] as the kernels read them, [9][c].
std::vector<float> depthwiseTaps(const Tensor &dw, size_t c)
{
    // The kernels load one tap for eight neighbouring channels at once, so the channels must lie
    // side by side. With eight channels, tap 4 of channel 1 moves from 1 * 9 + 4 = 13 to 4 * 8 + 1
    // = 33.
    std::vector<float> taps(9 * c);
    for (size_t k = 0; k < c; ++k)
        for (size_t i = 0; i < 9; ++i)
            taps[i * c + k] = dw.f[k * 9 + i];
    return taps;
}

// A 1 x 1 convolution's weights [out][in] as the kernels read them, [in][out].
std::vector<float> pointwiseRows(const Tensor &pw, size_t in, size_t out)
{
    // The kernels spread one input channel over a vector and multiply it with the weights of
    // neighbouring outputs. With 8 inputs and 16 outputs, the weight from input 2 to output 3
    // moves from 3 * 8 + 2 = 26 to 2 * 16 + 3 = 35.
    std::vector<float> rows(in * out);
    for (size_t o = 0; o < out; ++o)
        for (size_t k = 0; k < in; ++k)
            rows[k * out + o] = pw.f[o * in + k];
    return rows;
}

} // namespace

// A residual block the net runs with its own kernel (see ResidualBlock): a 3 x 3 depthwise
// convolution padded by one whose only reader is a 1 x 1 convolution to as many channels, whose
// only reader adds the block's input, optionally followed by a PRelu that alone reads the sum.
bool Builder::residualBlock(const onnx::NodeProto &n)
{
    // Checks the pattern step by step along the chain of single readers. A mismatch returns false
    // with the builder unchanged, and the nodes are then converted one at a time.
    const Value *input = kernelInput(n);
    if (!input)
        return false;
    const Value x = *input;
    const size_t c = x.dims[1], h = x.dims[2], w = x.dims[3];
    const std::vector<int64_t> ones{1, 1};
    const Tensor &dw = consts_.at(n.input(1));
    // The kernel walks one picture, so the batch must be one. It also loads and stores whole
    // groups of eight channels without a remainder loop, hence the multiple of eight.
    if (x.dims[0] != 1 || c % 8 || dw.dims != std::vector<size_t>{c, 1, 3, 3} || intAttr(n, "group", 1) != int64_t(c) ||
        intsAttr(n, "strides", ones) != ones || intsAttr(n, "dilations", ones) != ones ||
        spatialPads(n, h, w, 3, 3, 1, 1) != std::vector<size_t>{1, 1, 1, 1})
        return false;
    const int pwAt = pointwiseAfter(n);
    if (pwAt < 0)
        return false;
    const auto &pwNode = g_.node(pwAt);
    if (consts_.at(pwNode.input(1)).dims != std::vector<size_t>{c, c, 1, 1} || intAttr(pwNode, "group", 1) != 1 ||
        intsAttr(pwNode, "strides", ones) != ones || intsAttr(pwNode, "dilations", ones) != ones ||
        spatialPads(pwNode, h, w, 1, 1, 1, 1) != std::vector<size_t>{0, 0, 0, 0})
        return false;
    const int addAt = onlyReader(pwNode.output(0), "Add");
    if (addAt < 0)
        return false;
    const auto &add = g_.node(addAt);
    // The sum may name its operands in either order, but one of them must be the block's own
    // input. Other nodes may read that input as well, since the block does not write to it.
    if (add.input_size() != 2 || !((add.input(0) == n.input(0) && add.input(1) == pwNode.output(0)) ||
                                   (add.input(1) == n.input(0) && add.input(0) == pwNode.output(0))))
        return false;
    // Shared, because std::function has to be copyable and the copies in the segment and in the
    // stage must use the same weights. The scratch rows are shared with them, so a net works on
    // one input at a time.
    auto block = std::make_shared<ResidualBlock>();
    block->h = h;
    block->w = w;
    block->c = c;
    block->dw = depthwiseTaps(dw, c);
    block->dwBias = biasOf(n, c);
    block->pw = pointwiseRows(consts_.at(pwNode.input(1)), c, c);
    block->pwBias = biasOf(pwNode, c);
    if (block->dwBias.size() != c || block->pwBias.size() != c)
        return false;
    // The name under which the block's result is published. The values inside the chain get no
    // entry, which is harmless as each has its one reader within the block.
    std::string last = add.output(0);
    if (const int pr = slopeAfter(add.output(0), c, block->slope); pr >= 0) {
        skip_.insert(pr);
        last = g_.node(pr).output(0);
    }
    skip_.insert(pwAt);
    skip_.insert(addAt);
    // Up to 32768 bytes of output are done in one pass, larger pictures a row at a time. A 6 x 6
    // picture of 96 channels takes 13824 bytes, so its 36 pixels form nine groups of four; row by
    // row, each row would leave two pixels to the slower single-pixel loop.
    block->band = h * w * c * sizeof(float) <= 32768 ? h : 1;
    block->row.assign(block->band * w * c, 0.0f);
    block->zeros.assign(w * c, 0.0f);
    const Value out = fresh(x.dims, Layout::ChannelLast);
    // The step is not offered for writing in place. The kernel still reads the row above, and adds
    // the input again after its depthwise pass, so the output must have memory of its own.
    ownStep([block](const float *in, float *to) { block->run(in, to); }, x.id, out.id);
    define(last, out);
    return true;
}

// The graph's first convolution when it alone reads a channels-first picture (see HeadConv).
bool Builder::headConv(const onnx::NodeProto &n)
{
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const Value &x = net_.input;
    // The picture must have no other use. This kernel reads the caller's pointer and run() then
    // skips filling the net's copy, so another reader, or the input as an output, would find stale
    // numbers. Where both layouts are the same memory nothing has to be turned, and the ordinary
    // path is kept.
    if (!avx2 || n.input(0) != inputName_ || consumers_[inputName_].size() != 1 || graphOutputs_.count(inputName_) ||
        x.layout != Layout::ChannelLast || sameMemory(x.dims) || x.dims[0] != 1 || x.dims[1] > 4 ||
        !isConst(n.input(1)) || (hasInput(n, 2) && !isConst(n.input(2))) || intAttr(n, "group", 1) != 1)
        return false;
    const Tensor &wt = consts_.at(n.input(1));
    const size_t c = x.dims[1], h = x.dims[2], w = x.dims[3];
    if (wt.dims.size() != 4 || wt.dims[1] != c || wt.dims[0] % 8 || wt.dims[2] > 7 || wt.dims[3] > 7)
        return false;
    const std::vector<int64_t> ones{1, 1};
    const auto st = intsAttr(n, "strides", ones);
    if (intsAttr(n, "dilations", ones) != ones || st.size() != 2 || st[0] < 1 || st[1] < 1)
        return false;
    auto head = std::make_shared<HeadConv>();
    HeadConv &k = *head;
    k.c = c;
    k.h = h;
    k.w = w;
    k.o = wt.dims[0];
    k.kh = wt.dims[2];
    k.kw = wt.dims[3];
    k.sh = size_t(st[0]);
    k.sw = size_t(st[1]);
    const auto p = spatialPads(n, h, w, k.kh, k.kw, k.sh, k.sw);
    k.top = p[0];
    k.left = p[1];
    k.ho = windows(h, p[0], p[2], k.kh, k.sh);
    k.wo = windows(w, p[1], p[3], k.kw, k.sw);
    k.bias = hasInput(n, 2) ? consts_.at(n.input(2)).f : std::vector<float>(k.o, 0.0f);
    if (k.bias.size() != k.o)
        return false;
    // Turned so that the outputs are innermost. The outer index runs over channel, row and column
    // in ONNX's order, which is the order in which the kernel steps through its weights.
    k.weights.resize(c * k.kh * k.kw * k.o);
    for (size_t oc = 0; oc < k.o; ++oc)
        for (size_t i = 0; i < c * k.kh * k.kw; ++i)
            k.weights[i * k.o + oc] = wt.f[oc * c * k.kh * k.kw + i];
    // Every window's reach, the pads' zeros included.
    k.padded = std::max((k.wo - 1) * k.sw + k.kw, p[1] + w);
    // The zeros set here are the left and right padding. run() overwrites only the `w` floats
    // after `left`, and clears a whole row when it lies outside the picture, so the margins stay
    // zero from run to run. For 192 columns, a kernel of 3, stride 2 and no left pad, the width is
    // 95 * 2 + 3 = 193, the last column being padding.
    k.rows.assign(c * k.kh * k.padded, 0.0f);
    k.slope.assign(k.o, 1.0f);
    std::string last = n.output(0);
    const auto &users = consumers_[n.output(0)];
    if (users.size() == 1 && !graphOutputs_.count(n.output(0)) && g_.node(users[0]).op_type() == "PRelu" &&
        isConst(g_.node(users[0]).input(1))) {
        // The slope is accepted in the same forms as in slopeAfter(): one number, or one for each
        // channel after leading ones are filled in.
        const Tensor &s = consts_.at(g_.node(users[0]).input(1));
        std::vector<size_t> d(4 - std::min<size_t>(4, s.dims.size()), 1);
        d.insert(d.end(), s.dims.begin(), s.dims.end());
        if (d.size() == 4 && d[0] == 1 && d[2] == 1 && d[3] == 1 && (d[1] == k.o || d[1] == 1)) {
            k.slope = d[1] == k.o ? s.f : std::vector<float>(k.o, s.f[0]);
            skip_.insert(users[0]);
            last = g_.node(users[0]).output(0);
        }
    }
    // Either a PRelu or a clamp follows the convolution, not both. The kernel applies the slope
    // and then the bounds, and the one not set keeps its neutral value of ones or infinities.
    if (last == n.output(0))
        std::tie(k.lo, k.hi) = clampAfter(n);
    const Value out = fresh({1, k.o, k.ho, k.wo}, Layout::ChannelLast);
    // The final argument marks the step as reading the caller's input, which leaves the stage's
    // input pointer null and sets inputTaken.
    ownStep([head](const float *in, float *to) { head->run(in, to); }, x.id, out.id, true);
    define(last, out);
    return true;
}

// Where the mesh halves its picture (see DownBlock): a 3 x 3 depthwise convolution with stride 2
// whose only reader is a 1 x 1 convolution, whose only reader adds a 2 x 2 max pooling of the same
// input with stride 2 (alone read by the sum, or by a pad of zero channels after its own that is),
// optionally followed by a PRelu that alone reads the sum.
bool Builder::downBlock(const onnx::NodeProto &n)
{
    // Follows the depthwise side forward to the sum, then finds the pooling side backward from the
    // sum's other operand. The nodes found are collected in `fused` and marked only once
    // everything fits.
    const Value *input = kernelInput(n);
    if (!input)
        return false;
    const Value x = *input;
    const size_t cin = x.dims[1], h = x.dims[2], w = x.dims[3];
    const std::vector<int64_t> ones{1, 1}, twos{2, 2};
    const Tensor &dw = consts_.at(n.input(1));
    if (x.dims[0] != 1 || cin % 8 || h < 2 || w < 2 || dw.dims != std::vector<size_t>{cin, 1, 3, 3} ||
        intAttr(n, "group", 1) != int64_t(cin) || intsAttr(n, "strides", ones) != twos ||
        intsAttr(n, "dilations", ones) != ones)
        return false;
    const auto p = spatialPads(n, h, w, 3, 3, 2, 2);
    // The pooling has no padding and gives h / 2 rows, so the convolution must give as many. With
    // 192 rows and one of padding both give 96; with 7 rows padded by one on each side the
    // convolution would give 4 against the pooling's 3, and the block is declined.
    const size_t ho = windows(h, p[0], p[2], 3, 2), wo = windows(w, p[1], p[3], 3, 2);
    if (ho != h / 2 || wo != w / 2)
        return false;
    const int pwAt = pointwiseAfter(n);
    if (pwAt < 0)
        return false;
    const auto &pwNode = g_.node(pwAt);
    const Tensor &pw = consts_.at(pwNode.input(1));
    const size_t cout = pw.dims.size() == 4 ? pw.dims[0] : 0;
    // The pooled channels can be extended with zeros but not reduced, so the output needs at least
    // as many channels as the input.
    if (cout < cin || cout % 8 || pw.dims != std::vector<size_t>{cout, cin, 1, 1} || intAttr(pwNode, "group", 1) != 1 ||
        intsAttr(pwNode, "strides", ones) != ones || intsAttr(pwNode, "dilations", ones) != ones ||
        spatialPads(pwNode, ho, wo, 1, 1, 1, 1) != std::vector<size_t>{0, 0, 0, 0})
        return false;
    const int addAt = onlyReader(pwNode.output(0), "Add");
    if (addAt < 0)
        return false;
    const auto &add = g_.node(addAt);
    if (add.input_size() != 2)
        return false;
    const std::string other = add.input(0) == pwNode.output(0) ? add.input(1) : add.input(0);
    // The other side: the pooling, or zero channels after it.
    std::vector<int> fused{pwAt, addAt};
    std::string pooled = other;
    // Finds the node that makes a value by scanning the graph. An initializer or the graph's input
    // has no such node and gives -1.
    const auto made = [&](const std::string &v) -> int {
        for (int i = 0; i < g_.node_size(); ++i)
            for (const auto &o : g_.node(i).output())
                if (o == v)
                    return i;
        return -1;
    };
    int at = made(other);
    // The pooling side must still lie ahead. If the graph lists it before this convolution, it has
    // already been converted, and fusing it would compute it a second time.
    if (at < 0 || values_.count(other) || skip_.count(at))
        return false;
    if (g_.node(at).op_type() == "Pad") {
        const auto &pad = g_.node(at);
        if (consumers_[other].size() != 1 || graphOutputs_.count(other) ||
            stringAttr(pad, "mode", "constant") != "constant")
            return false;
        if ((hasInput(pad, 1) && !isConst(pad.input(1))) || (hasInput(pad, 2) && !isConst(pad.input(2))))
            return false;
        // ONNX lists the pads at the beginning of N, C, H and W and then those at their ends, so
        // the sixth number adds channels after the existing ones. Going from 32 to 64 channels
        // must read {0, 0, 0, 0, 0, 32, 0, 0}.
        const std::vector<int64_t> pads = hasInput(pad, 1) ? consts_.at(pad.input(1)).i : intsAttr(pad, "pads", {});
        const float value = hasInput(pad, 2) ? consts_.at(pad.input(2)).f.at(0) : floatAttr(pad, "value", 0.0f);
        if (value != 0.0f || pads != std::vector<int64_t>{0, 0, 0, 0, 0, int64_t(cout - cin), 0, 0})
            return false;
        fused.push_back(at);
        pooled = pad.input(0);
        at = made(pooled);
        if (at < 0 || values_.count(pooled) || skip_.count(at) || consumers_[pooled].size() != 1 ||
            graphOutputs_.count(pooled))
            return false;
    } else if (cout != cin || consumers_[other].size() != 1) {
        // Without a Pad the two sides must already have equal channels, and the sum must be the
        // pooling's only reader.
        return false;
    }
    const auto &pool = g_.node(at);
    // Both branches have to read the same value, since the kernel takes a single input pointer.
    // The remaining conditions pin the pooling to unpadded 2 x 2 windows, which are what the
    // kernel computes.
    if (pool.op_type() != "MaxPool" || pool.input(0) != n.input(0) || pool.output_size() != 1 ||
        intsAttr(pool, "kernel_shape", {}) != twos || intsAttr(pool, "strides", ones) != twos ||
        intsAttr(pool, "dilations", ones) != ones || intAttr(pool, "ceil_mode", 0) != 0 ||
        intAttr(pool, "storage_order", 0) != 0 ||
        spatialPads(pool, h, w, 2, 2, 2, 2) != std::vector<size_t>{0, 0, 0, 0})
        return false;
    fused.push_back(at);
    auto block = std::make_shared<DownBlock>();
    DownBlock &k = *block;
    k.h = h;
    k.w = w;
    k.cin = cin;
    k.cout = cout;
    k.ho = ho;
    k.wo = wo;
    k.top = p[0];
    k.left = p[1];
    k.dw = depthwiseTaps(dw, cin);
    k.dwBias = biasOf(n, cin);
    k.pw = pointwiseRows(pw, cin, cout);
    k.pwBias = biasOf(pwNode, cout);
    if (k.dwBias.size() != cin || k.pwBias.size() != cout)
        return false;
    std::string last = add.output(0);
    if (const int pr = slopeAfter(add.output(0), cout, k.slope); pr >= 0) {
        fused.push_back(pr);
        last = g_.node(pr).output(0);
    }
    // Marked together, after the last point where the block could be declined.
    skip_.insert(fused.begin(), fused.end());
    // The same limit as in the residual block, measured on this block's output. The two scratch
    // buffers hold as many output rows as a pass makes, still with the input's channels.
    k.band = ho * wo * cout * sizeof(float) <= 32768 ? ho : 1;
    k.row.assign(k.band * wo * cin, 0.0f);
    k.pool.assign(k.band * wo * cin, 0.0f);
    k.zeros.assign(w * cin, 0.0f);
    const Value out = fresh({1, cout, ho, wo}, Layout::ChannelLast);
    ownStep([block](const float *in, float *to) { block->run(in, to); }, x.id, out.id);
    define(last, out);
    return true;
}

void Builder::convOnWindow(const onnx::NodeProto &n, const Window &win)
{
    // Defines no operator. It records the convolution as one over the window's source, with the
    // window's offset moved into the kernel, so that binary() can merge several of them and make()
    // can build the result.
    const Tensor &wt = constant(n, 1);
    const size_t c = win.dims[1];
    if (wt.dims.size() != 4 || wt.dims[1] != 1 || wt.dims[0] != c || intAttr(n, "group", 1) != int64_t(c))
        refuse("a Slice read by a convolution other than depthwise");
    if (intsAttr(n, "dilations", {1, 1}) != std::vector<int64_t>{1, 1} ||
        intsAttr(n, "pads", {0, 0, 0, 0}) != std::vector<int64_t>{0, 0, 0, 0} ||
        stringAttr(n, "auto_pad", "NOTSET") == "SAME_UPPER" || stringAttr(n, "auto_pad", "NOTSET") == "SAME_LOWER")
        refuse("a Slice read by a padded or dilated convolution");
    const auto st = intsAttr(n, "strides", {1, 1});
    if (st.size() != 2 || st[0] < 1 || st[1] < 1)
        refuse("a Conv with strides of another form");
    const size_t kh = wt.dims[2], kw = wt.dims[3];
    Partial p;
    p.source = win.source;
    p.dims = win.dims;
    p.sh = size_t(st[0]);
    p.sw = size_t(st[1]);
    // The output size comes from the window, not from the source, because the window may end
    // before the source does.
    p.ho = windows(win.h, 0, 0, kh, p.sh);
    p.wo = windows(win.w, 0, 0, kw, p.sw);
    p.kh = win.y0 + kh;
    p.kw = win.x0 + kw;
    p.kernel.assign(p.kh * p.kw * c, 0.0f);
    // Places the weights at the window's offset and leaves zeros before them. For one channel and
    // a 3 x 3 kernel at row 2, column 2, the first weight lands at (2 * 5 + 2) * 1 = 12, the
    // centre of a 5 x 5 kernel.
    for (size_t oc = 0; oc < c; ++oc)
        for (size_t y = 0; y < kh; ++y)
            for (size_t x = 0; x < kw; ++x)
                p.kernel[((win.y0 + y) * p.kw + win.x0 + x) * c + oc] = wt.f[(oc * kh + y) * kw + x];
    p.bias.assign(c, 0.0f);
    if (hasInput(n, 2)) {
        const Tensor &b = constant(n, 2);
        if (b.f.size() != c)
            refuse("a Conv bias of another size");
        p.bias = b.f;
    }
    partials_[n.output(0)] = std::move(p);
}

Value Builder::make(const Partial &p)
{
    const size_t c = p.dims[1], hs = p.dims[2], ws = p.dims[3];
    // The smallest kernel that covers every weight and gives the parts' output size, reading
    // the source from its corner without padding.
    size_t usedH = 1, usedW = 1;
    // Rows and columns that are zero in every channel at the kernel's far end are dropped. Those
    // at its near end must stay, since they hold the offset from the source's corner.
    for (size_t y = 0; y < p.kh; ++y)
        for (size_t x = 0; x < p.kw; ++x)
            for (size_t k = 0; k < c; ++k)
                if (p.kernel[(y * p.kw + x) * c + k] != 0.0f) {
                    usedH = std::max(usedH, y + 1);
                    usedW = std::max(usedW, x + 1);
                }
    // Gives a kernel of the asked size, cutting the recorded one or filling with zeros past its
    // end. Added zeros change the window's reach but not its sums.
    auto crop = [&](size_t kh, size_t kw) {
        std::vector<float> f(kh * kw * c, 0.0f);
        for (size_t y = 0; y < std::min(kh, p.kh); ++y)
            for (size_t x = 0; x < std::min(kw, p.kw); ++x)
                for (size_t k = 0; k < c; ++k)
                    f[(y * kw + x) * c + k] = p.kernel[(y * p.kw + x) * c + k];
        return f;
    };
    // Over a pad's input, padding itself: the rows after the input only as far as the last
    // window reaches.
    if (auto it = pendingPads_.find(p.source); it != pendingPads_.end()) {
        const PendingPad &pp = it->second;
        // Finds the least padding after the input that still gives `want` windows, and fails if
        // that exceeds the pad. For 48 rows with 2 before, a kernel of 5, stride 2 and 24 outputs:
        // the last window reaches 23 * 2 + 5 = 51, 50 are there, so one row is added, and (51 - 5)
        // / 2 + 1 = 24 agrees.
        auto after = [](size_t size, size_t before, size_t most, size_t k, size_t stride, size_t want, size_t &out) {
            const size_t reach = (want - 1) * stride + k, have = size + before;
            out = reach > have ? reach - have : 0;
            return out <= most && (size + before + out - k) / stride + 1 == want;
        };
        size_t pb = 0, pr = 0;
        if (after(pp.input.dims[2], pp.pre[2], pp.post[2], usedH, p.sh, p.ho, pb) &&
            after(pp.input.dims[3], pp.pre[3], pp.post[3], usedW, p.sw, p.wo, pr)) {
            const auto f = crop(usedH, usedW);
            // The pad's input may come from an earlier segment. The pad itself stays pending, so
            // it is built only if a reader cannot take this path.
            here(pp.input.id);
            const uint32_t filter = tensor({1, usedH, usedW, c}, &f), biasId = tensor({c}, &p.bias);
            const Value out = fresh({p.dims[0], c, p.ho, p.wo}, Layout::ChannelLast);
            check(xnn_define_depthwise_convolution_2d(sub_, uint32_t(pp.pre[2]), uint32_t(pr), uint32_t(pb),
                                                      uint32_t(pp.pre[3]), uint32_t(usedH), uint32_t(usedW),
                                                      uint32_t(p.sh), uint32_t(p.sw), 1, 1, 1, c, -kInf, kInf,
                                                      pp.input.id, filter, biasId, out.id, 0),
                  "a depthwise convolution");
            ran({pp.input.id}, out.id);
            return out;
        }
    }
    // XNNPACK derives the output size from the input and the kernel, so the kernel is widened with
    // zeros until the size comes out right. For 52 rows, stride 2 and 24 outputs, kernels of 3 and
    // 4 give 25, and 5 gives 24.
    auto fit = [](size_t used, size_t most, size_t size, size_t stride, size_t want) -> size_t {
        for (size_t k = used; k <= most && k <= size; ++k)
            if ((size - k) / stride + 1 == want)
                return k;
        refuse("a sliced convolution whose windows do not tile its input");
    };
    const size_t kh = fit(usedH, p.kh, hs, p.sh, p.ho), kw = fit(usedW, p.kw, ws, p.sw, p.wo);
    // Makes the source if it is still pending, which is where a pad that could not be absorbed
    // above becomes an operator of its own.
    const Value source = need(p.source);
    const auto f = crop(kh, kw);
    const uint32_t filter = tensor({1, kh, kw, c}, &f), biasId = tensor({c}, &p.bias);
    const Value out = fresh({p.dims[0], c, p.ho, p.wo}, Layout::ChannelLast);
    check(xnn_define_depthwise_convolution_2d(sub_, 0, 0, 0, 0, uint32_t(kh), uint32_t(kw), uint32_t(p.sh),
                                              uint32_t(p.sw), 1, 1, 1, c, -kInf, kInf, source.id, filter, biasId,
                                              out.id, 0),
          "a depthwise convolution");
    ran({source.id}, out.id);
    return out;
}

void Builder::convTranspose(const onnx::NodeProto &n)
{
    const Tensor &wt = constant(n, 1);
    if (wt.dims.size() != 4)
        refuse("a ConvTranspose other than 2-D");
    if (attr(n, "output_shape") || stringAttr(n, "auto_pad", "NOTSET") != "NOTSET")
        refuse("a ConvTranspose sized by its output");
    const Value x = channelLast(need(n.input(0)));
    // A transposed convolution's weights list the input channels first and then the outputs of one
    // group, the reverse of an ordinary convolution's.
    const size_t cin = wt.dims[0], og = wt.dims[1], kh = wt.dims[2], kw = wt.dims[3];
    const size_t groups = size_t(intAttr(n, "group", 1));
    if (groups == 0 || cin != x.dims[1] || cin % groups)
        refuse("a ConvTranspose whose weights do not fit its input");
    const size_t ig = cin / groups, o = og * groups;
    const auto st = intsAttr(n, "strides", {1, 1}), dil = intsAttr(n, "dilations", {1, 1}),
               adj = intsAttr(n, "output_padding", {0, 0}), p = intsAttr(n, "pads", {0, 0, 0, 0});
    if (st.size() != 2 || dil.size() != 2 || adj.size() != 2 || p.size() != 4 || st[0] < 1 || st[1] < 1 || dil[0] < 1 ||
        dil[1] < 1 || adj[0] < 0 || adj[1] < 0 || std::any_of(p.begin(), p.end(), [](int64_t v) { return v < 0; }))
        refuse("a ConvTranspose with attributes of another form");
    // The inverse of the window count, in signed numbers because the pads may exceed the rest. For
    // 24 rows, stride 2, a kernel of 2 and no pads: 2 * 23 + 0 + 1 + 1 = 48.
    const int64_t ho = st[0] * int64_t(x.dims[2] - 1) + adj[0] + (int64_t(kh) - 1) * dil[0] + 1 - p[0] - p[2];
    const int64_t wo = st[1] * int64_t(x.dims[3] - 1) + adj[1] + (int64_t(kw) - 1) * dil[1] + 1 - p[1] - p[3];
    if (ho < 1 || wo < 1)
        refuse("a ConvTranspose with no output");
    std::vector<float> f(o * kh * kw * ig);
    // Inputs and outputs change places within each group, giving [out][row][column][in of the
    // group]. Input gi * ig + ic and output gi * og + oc always belong to the same group.
    for (size_t gi = 0; gi < groups; ++gi)
        for (size_t oc = 0; oc < og; ++oc)
            for (size_t ic = 0; ic < ig; ++ic)
                for (size_t y = 0; y < kh; ++y)
                    for (size_t xx = 0; xx < kw; ++xx)
                        f[(((gi * og + oc) * kh + y) * kw + xx) * ig + ic] =
                            wt.f[(((gi * ig + ic) * og + oc) * kh + y) * kw + xx];
    std::vector<float> bias(o, 0.0f);
    if (hasInput(n, 2)) {
        const Tensor &b = constant(n, 2);
        if (b.f.size() != o)
            refuse("a ConvTranspose bias of another size");
        bias = b.f;
    }
    const uint32_t filter = tensor({o, kh, kw, ig}, &f), biasId = tensor({o}, &bias);
    const auto [lo, hi] = clampAfter(n);
    const Value out = fresh({x.dims[0], o, size_t(ho), size_t(wo)}, Layout::ChannelLast);
    check(xnn_define_deconvolution_2d(sub_, uint32_t(p[0]), uint32_t(p[3]), uint32_t(p[2]), uint32_t(p[1]),
                                      uint32_t(adj[0]), uint32_t(adj[1]), uint32_t(kh), uint32_t(kw), uint32_t(st[0]),
                                      uint32_t(st[1]), uint32_t(dil[0]), uint32_t(dil[1]), uint32_t(groups), ig, og,
                                      lo, hi, x.id, filter, biasId, out.id, 0),
          "a transposed convolution");
    ran({x.id}, out.id);
    define(n.output(0), out);
}

void Builder::maxPool(const onnx::NodeProto &n)
{
    if (n.output_size() != 1 || intAttr(n, "ceil_mode", 0) != 0 || intAttr(n, "storage_order", 0) != 0)
        refuse("a MaxPool with indices or ceil_mode");
    const Value x = channelLast(need(n.input(0)));
    const auto k = intsAttr(n, "kernel_shape", {}), st = intsAttr(n, "strides", {1, 1}),
               dil = intsAttr(n, "dilations", {1, 1});
    // XNNPACK does not accept a pooling window of a single element, hence the last condition.
    if (k.size() != 2 || st.size() != 2 || dil.size() != 2 || k[0] < 1 || k[1] < 1 || st[0] < 1 || st[1] < 1 ||
        dil[0] < 1 || dil[1] < 1 || k[0] * k[1] < 2)
        refuse("a MaxPool of another form");
    const size_t ekh = size_t((k[0] - 1) * dil[0] + 1), ekw = size_t((k[1] - 1) * dil[1] + 1);
    const auto p = spatialPads(n, x.dims[2], x.dims[3], ekh, ekw, size_t(st[0]), size_t(st[1]));
    const size_t ho = windows(x.dims[2], p[0], p[2], ekh, size_t(st[0]));
    const size_t wo = windows(x.dims[3], p[1], p[3], ekw, size_t(st[1]));
    const Value out = fresh({x.dims[0], x.dims[1], ho, wo}, Layout::ChannelLast);
    check(xnn_define_max_pooling_2d(sub_, uint32_t(p[0]), uint32_t(p[3]), uint32_t(p[2]), uint32_t(p[1]),
                                    uint32_t(k[0]), uint32_t(k[1]), uint32_t(st[0]), uint32_t(st[1]), uint32_t(dil[0]),
                                    uint32_t(dil[1]), -kInf, kInf, x.id, out.id, 0),
          "a max pooling");
    ran({x.id}, out.id);
    define(n.output(0), out);
}

void Builder::binary(const onnx::NodeProto &n)
{
    const std::string &op = n.op_type();
    // Parts of one split depthwise convolution add up to one.
    if (op == "Add" && partials_.count(n.input(0)) && partials_.count(n.input(1))) {
        // Both parts are measured from the corner of the same source, so with equal strides and
        // output sizes their kernels can be added weight by weight. The parts stay recorded, but
        // become operators only if something reads them on their own.
        const Partial &a = partials_.at(n.input(0)), &b = partials_.at(n.input(1));
        if (a.source == b.source && a.sh == b.sh && a.sw == b.sw && a.ho == b.ho && a.wo == b.wo) {
            const size_t c = a.dims[1];
            Partial s = a;
            s.kh = std::max(a.kh, b.kh);
            s.kw = std::max(a.kw, b.kw);
            s.kernel.assign(s.kh * s.kw * c, 0.0f);
            // Each part is indexed with its own width and written with the sum's. Parts of 5 x 3
            // and 3 x 5 go into one 5 x 5 kernel, and weights that overlap are added.
            for (const Partial *q : {&a, &b})
                for (size_t y = 0; y < q->kh; ++y)
                    for (size_t x = 0; x < q->kw; ++x)
                        for (size_t k = 0; k < c; ++k)
                            s.kernel[(y * s.kw + x) * c + k] += q->kernel[(y * q->kw + x) * c + k];
            for (size_t k = 0; k < c; ++k)
                s.bias[k] = a.bias[k] + b.bias[k];
            partials_[n.output(0)] = std::move(s);
            return;
        }
    }
    Value a, b;
    const bool constA = isConst(n.input(0)), constB = isConst(n.input(1));
    if (constA && constB)
        refuse(op + " of two constants");
    if (constA || constB) {
        const Value x = need(constA ? n.input(1) : n.input(0));
        const Tensor &t = consts_.at(constA ? n.input(0) : n.input(1));
        if (t.dims.size() > x.dims.size())
            refuse(op + " with a constant of higher rank");
        // Aligned from the last dimension, as ONNX broadcasts: a constant of [32, 1, 1] against a
        // picture of [1, 32, 24, 24] becomes [1, 32, 1, 1].
        std::vector<size_t> d(x.dims.size() - t.dims.size(), 1);
        d.insert(d.end(), t.dims.begin(), t.dims.end());
        for (size_t i = 0; i < d.size(); ++i)
            if (d[i] != 1 && d[i] != x.dims[i])
                refuse(op + " with a constant that widens its input");
        std::vector<size_t> stored = d;
        std::vector<float> data = t.f;
        if (x.layout == Layout::ChannelLast) {
            stored = {d[0], d[2], d[3], d[1]};
            // Turns the constant into the picture's stored order. With dimensions {1, 2, 1, 3},
            // channel 1 of column 0 moves from index 3 to index 1.
            for (size_t i0 = 0; i0 < d[0]; ++i0)
                for (size_t i1 = 0; i1 < d[1]; ++i1)
                    for (size_t i2 = 0; i2 < d[2]; ++i2)
                        for (size_t i3 = 0; i3 < d[3]; ++i3)
                            data[((i0 * d[2] + i2) * d[3] + i3) * d[1] + i1] =
                                t.f[((i0 * d[1] + i1) * d[2] + i2) * d[3] + i3];
        } else if (x.layout == Layout::FlatCL && t.f.size() != 1) {
            // The value's columns are in channels-last order while the constant's are in ONNX's. A
            // single number is the same for every column, so only that is let through.
            refuse(op + " with a constant on a flattened value");
        }
        Value k;
        k.dims = d;
        k.layout = x.layout == Layout::FlatCL ? Layout::Plain : x.layout;
        k.id = tensor(stored, &data);
        // Keeps the operands in the graph's order, which Sub and Div depend on.
        a = constA ? k : x;
        b = constA ? x : k;
    } else {
        a = need(n.input(0));
        b = need(n.input(1));
        // Values in different layouts can meet only if they can be relabelled to channels-last
        // without moving; channelLast() refuses the rest.
        if (a.layout != b.layout) {
            if (a.layout == Layout::FlatCL || b.layout == Layout::FlatCL)
                refuse(op + " of a flattened value");
            a = channelLast(a);
            b = channelLast(b);
        } else if (a.layout == Layout::FlatCL && (a.c != b.c || a.h != b.h || a.w != b.w)) {
            // Flattened values can be combined element by element only if they came from pictures
            // of the same shape, since otherwise equal positions mean different columns.
            refuse(op + " of flattened values of other shapes");
        }
        if (a.dims.size() != b.dims.size())
            refuse(op + " of values of different ranks");
    }
    std::vector<size_t> dims(a.dims.size());
    for (size_t i = 0; i < dims.size(); ++i) {
        if (a.dims[i] != b.dims[i] && a.dims[i] != 1 && b.dims[i] != 1)
            refuse(op + " of values that do not broadcast");
        dims[i] = std::max(a.dims[i], b.dims[i]);
    }
    const Layout layout = a.layout == Layout::FlatCL || b.layout == Layout::FlatCL ? Layout::FlatCL : a.layout;
    const auto [lo, hi] = clampAfter(n);
    Value out = fresh(dims, layout);
    // The result stays flattened in the same order, so it takes over the shape of the picture
    // behind whichever operand is flattened.
    const Value &shaped = a.layout == Layout::FlatCL ? a : b;
    out.c = shaped.c, out.h = shaped.h, out.w = shaped.w;
    xnn_status s;
    if (op == "Add")
        s = xnn_define_add2(sub_, lo, hi, a.id, b.id, out.id, 0);
    else if (op == "Sub")
        s = xnn_define_subtract(sub_, lo, hi, a.id, b.id, out.id, 0);
    else if (op == "Mul")
        s = xnn_define_multiply2(sub_, lo, hi, a.id, b.id, out.id, 0);
    else
        s = xnn_define_divide(sub_, lo, hi, a.id, b.id, out.id, 0);
    check(s, op.c_str());
    // Offers both operands for reuse; ran() drops constants and operands smaller than the result.
    ran({a.id, b.id}, out.id, true);
    define(n.output(0), out);
}

void Builder::pad(const onnx::NodeProto &n)
{
    if (stringAttr(n, "mode", "constant") != "constant")
        refuse("a Pad other than constant");
    const Value x = need(n.input(0));
    if (x.layout == Layout::FlatCL)
        refuse("a Pad of a flattened value");
    const std::vector<int64_t> pads = hasInput(n, 1) ? constant(n, 1).i : intsAttr(n, "pads", {});
    const float value = hasInput(n, 2) ? constant(n, 2).f.at(0) : floatAttr(n, "value", 0.0f);
    const size_t r = x.dims.size();
    // The first half of the list pads the beginnings and the second half the ends, so dimension i
    // uses pads[i] and pads[r + i].
    if (pads.size() != 2 * r || std::any_of(pads.begin(), pads.end(), [](int64_t v) { return v < 0; }))
        refuse("a Pad that crops or has pads of another form");
    std::vector<size_t> pre(r), post(r), dims(r);
    for (size_t i = 0; i < r; ++i) {
        pre[i] = size_t(pads[i]);
        post[i] = size_t(pads[r + i]);
        dims[i] = x.dims[i] + pre[i] + post[i];
    }
    // The pad is put off when every reader is a Slice and it adds only zero rows and columns,
    // because the convolutions behind the slices can then pad by themselves. The test for readers
    // is needed since all_of is true of an empty list.
    const auto &users = consumers_[n.output(0)];
    if (value == 0.0f && x.layout == Layout::ChannelLast && pre[0] + pre[1] + post[0] + post[1] == 0 &&
        !users.empty() && !graphOutputs_.count(n.output(0)) &&
        std::all_of(users.begin(), users.end(), [&](int u) { return g_.node(u).op_type() == "Slice"; })) {
        pendingPads_[n.output(0)] = {x, pre, post, dims};
        return;
    }
    define(n.output(0), padded(x, pre, post, dims, value));
}

void Builder::slice(const onnx::NodeProto &n)
{
    // Only spatial windows of a channels-last value, taken by the depthwise convolutions they
    // feed (XNNPACK of this version has no slice).
    Value x;
    // Only the shape of a pending pad is needed here, and calling need() would force it to be
    // made.
    if (auto it = pendingPads_.find(n.input(0)); it != pendingPads_.end()) {
        x.dims = it->second.dims;
        x.layout = Layout::ChannelLast;
    } else {
        x = need(n.input(0));
    }
    if (x.layout != Layout::ChannelLast)
        refuse("a Slice other than of a picture's rows and columns");
    const std::vector<int64_t> starts = hasInput(n, 1) ? constant(n, 1).i : intsAttr(n, "starts", {});
    const std::vector<int64_t> ends = hasInput(n, 2) ? constant(n, 2).i : intsAttr(n, "ends", {});
    std::vector<int64_t> axes = hasInput(n, 3) ? constant(n, 3).i : intsAttr(n, "axes", {});
    // Without axes, the starts and ends apply to the leading dimensions in order.
    if (axes.empty())
        for (size_t i = 0; i < starts.size(); ++i)
            axes.push_back(int64_t(i));
    if (hasInput(n, 4)) {
        const auto &steps = constant(n, 4).i;
        if (std::any_of(steps.begin(), steps.end(), [](int64_t s) { return s != 1; }))
            refuse("a Slice with steps");
    }
    if (starts.size() != ends.size() || starts.size() != axes.size())
        refuse("a Slice of another form");
    Window win;
    win.source = n.input(0);
    win.dims = x.dims;
    win.h = x.dims[2];
    win.w = x.dims[3];
    for (size_t i = 0; i < axes.size(); ++i) {
        const int64_t axis = axes[i] < 0 ? axes[i] + 4 : axes[i];
        const int64_t size = int64_t(x.dims[size_t(std::clamp<int64_t>(axis, 0, 3))]);
        // A negative position counts from the end, and the rest is cut to the dimension. Of 52
        // rows, -1 means row 51, and the very large end that exporters write for "to the end"
        // becomes 52.
        auto clampAt = [&](int64_t v) {
            return std::clamp<int64_t>(v < 0 ? v + size : v, 0, size);
        };
        const int64_t b = clampAt(starts[i]), e = clampAt(ends[i]);
        if (axis != 2 && axis != 3) {
            // A Slice may list the batch or the channels as long as it takes all of them, which
            // changes nothing.
            if (b != 0 || e != size)
                refuse("a Slice of channels");
            continue;
        }
        if (e <= b)
            refuse("an empty Slice");
        (axis == 2 ? win.y0 : win.x0) = size_t(b);
        (axis == 2 ? win.h : win.w) = size_t(e - b);
    }
    // Readers are checked now because a window has no value to give to another operator. Whether
    // the convolution is depthwise is settled when convOnWindow() reads it.
    for (int c : consumers_[n.output(0)])
        if (g_.node(c).op_type() != "Conv")
            refuse("a Slice that is not read by a depthwise convolution");
    if (graphOutputs_.count(n.output(0)))
        refuse("a Slice as an output");
    windows_[n.output(0)] = win;
}

void Builder::resize(const onnx::NodeProto &n)
{
    const std::string &op = n.op_type();
    const std::string mode = stringAttr(n, "mode", "nearest");
    if (mode != "linear" && mode != "bilinear")
        refuse(op + " in " + mode + " mode");
    // Upsample and the two-input Resize predate the coordinate attribute and place their samples
    // without the half-pixel shift, so "asymmetric" is their default.
    const bool old = op == "Upsample" || n.input_size() == 2;
    const std::string ct = stringAttr(n, "coordinate_transformation_mode", old ? "asymmetric" : "half_pixel");
    uint32_t flags = 0;
    // Half-pixel coordinates are what XNNPACK uses with no flag set; the other two conventions
    // need one each.
    if (ct == "align_corners")
        flags = XNN_FLAG_ALIGN_CORNERS;
    else if (ct == "asymmetric")
        flags = XNN_FLAG_TENSORFLOW_LEGACY_MODE;
    else if (ct != "half_pixel" && ct != "pytorch_half_pixel")
        refuse(op + " with coordinates " + ct);
    const Value x = channelLast(need(n.input(0)));
    size_t ho = 0, wo = 0;
    // Resize of opset 10 has its scales second.
    const int scalesAt = old ? 1 : 2;
    // A present, non-empty list of sizes takes precedence. Batch and channels must stay as they
    // are, because the operator resizes rows and columns only.
    if (op == "Resize" && hasInput(n, 3) && !constant(n, 3).i.empty()) {
        const auto &s = constant(n, 3).i;
        if (s.size() != 4 || s[0] != int64_t(x.dims[0]) || s[1] != int64_t(x.dims[1]) || s[2] < 1 || s[3] < 1)
            refuse(op + " of sizes of another form");
        ho = size_t(s[2]);
        wo = size_t(s[3]);
    } else if (hasInput(n, scalesAt)) {
        const auto &s = constant(n, scalesAt).f;
        if (s.size() != 4 || s[0] != 1.0f || s[1] != 1.0f)
            refuse(op + " of scales of another form");
        // Rounded down, as ONNX defines the size: 7 rows at a scale of 1.5 give 10.
        ho = size_t(std::floor(float(x.dims[2]) * s[2]));
        wo = size_t(std::floor(float(x.dims[3]) * s[3]));
    } else {
        refuse(op + " of no size");
    }
    // pytorch_half_pixel differs from half_pixel only for an output of one row or column.
    if (ct == "pytorch_half_pixel" && (ho == 1 || wo == 1))
        refuse(op + " to a single row or column");
    if (ho < 1 || wo < 1)
        refuse(op + " to nothing");
    const Value out = fresh({x.dims[0], x.dims[1], ho, wo}, Layout::ChannelLast);
    check(xnn_define_static_resize_bilinear_2d(sub_, ho, wo, x.id, out.id, flags), "a bilinear resize");
    ran({x.id}, out.id);
    define(n.output(0), out);
}

void Builder::concat(const onnx::NodeProto &n)
{
    std::vector<std::string> active;
    for (const auto &in : n.input())
        if (!isConst(in))
            active.push_back(in);
    if (active.empty())
        refuse("a Concat of constants");
    // The outputs' Concats are made while copying the results out.
    if (graphOutputs_.count(n.output(0)) && active.size() == size_t(n.input_size()) &&
        consumers_[n.output(0)].empty()) {
        // Forces parts that were put off to be made now, which also guarantees that the lookup in
        // values_ below finds the first of them.
        for (const auto &in : active)
            (void)need(in);
        const size_t rank = values_.at(active[0]).dims.size();
        int64_t axis = intAttr(n, "axis", 0);
        axis = axis < 0 ? axis + int64_t(rank) : axis;
        if (axis < 0 || axis >= int64_t(rank))
            refuse("a Concat on no axis");
        // No operator is defined. build() turns each name into a piece of the output, and run()
        // joins the pieces.
        outputConcats_[n.output(0)] = {active, size_t(axis)};
        return;
    }
    // One value and constants of one number around it: a pad, as the converter writes a
    // channel pad.
    if (active.size() != 1)
        refuse("a Concat of computed values inside the graph");
    const Value x = need(active[0]);
    if (x.layout == Layout::FlatCL)
        refuse("a Concat of a flattened value");
    const size_t r = x.dims.size();
    int64_t axis = intAttr(n, "axis", 0);
    axis = axis < 0 ? axis + int64_t(r) : axis;
    if (axis < 0 || axis >= int64_t(r))
        refuse("a Concat on no axis");
    // Constants before the computed value add to the pad at the axis's start and those after it to
    // the pad at its end. A [1, 32, 24, 24] value followed by zeros of the same shape on axis 1
    // gets post[1] = 32 and becomes [1, 64, 24, 24].
    std::vector<size_t> pre(r, 0), post(r, 0);
    bool before = true, first = true;
    float value = 0;
    for (const auto &in : n.input()) {
        if (in == active[0]) {
            before = false;
            continue;
        }
        const Tensor &t = consts_.at(in);
        if (t.dims.size() != r)
            refuse("a Concat of a constant of another rank");
        for (size_t i = 0; i < r; ++i)
            if (i != size_t(axis) && t.dims[i] != x.dims[i])
                refuse("a Concat of a constant of another shape");
        for (float v : t.f) {
            // A pad has a single fill value, so constants on both sides must consist of the same
            // number.
            if (!first && v != value)
                refuse("a Concat of a constant of more than one number");
            value = v;
            first = false;
        }
        (before ? pre : post)[size_t(axis)] += t.dims[size_t(axis)];
    }
    std::vector<size_t> dims = x.dims;
    dims[size_t(axis)] += pre[size_t(axis)] + post[size_t(axis)];
    define(n.output(0), padded(x, pre, post, dims, value));
}

void Builder::matrix(const onnx::NodeProto &n)
{
    // Gemm and MatMul with constant weights: XNNPACK's fully connected, weights [N, K].
    const bool gemm = n.op_type() == "Gemm";
    // Not yet declared in the current segment, because the net's own product may take the value
    // without XNNPACK seeing it.
    const Value a = needHere(n.input(0));
    if (a.layout == Layout::ChannelLast)
        refuse(n.op_type() + " of a picture");
    if (gemm && (intAttr(n, "transA", 0) != 0 || a.dims.size() != 2))
        refuse("a Gemm of a transposed or other than 2-D input");
    if (a.dims.size() < 2 || (a.layout == Layout::FlatCL && a.dims.size() != 2))
        refuse(n.op_type() + " of a vector");
    const Tensor &bt = constant(n, 1);
    if (bt.dims.size() != 2)
        refuse(n.op_type() + " with weights other than 2-D");
    const bool transB = gemm && intAttr(n, "transB", 0) != 0;
    const size_t k = a.dims.back(), nOut = transB ? bt.dims[0] : bt.dims[1];
    if ((transB ? bt.dims[1] : bt.dims[0]) != k)
        refuse(n.op_type() + " whose weights do not fit its input");
    // alpha is multiplied into the weights and beta into the bias once, during the build, so
    // neither costs anything in a run.
    const float alpha = gemm ? floatAttr(n, "alpha", 1.0f) : 1.0f, beta = gemm ? floatAttr(n, "beta", 1.0f) : 1.0f;
    std::vector<float> w(nOut * k);
    for (size_t o = 0; o < nOut; ++o)
        for (size_t i = 0; i < k; ++i) {
            // A flattened channels-last value holds column c*H*W + y*W + x at (y*W + x)*C + c.
            size_t col = i;
            if (a.layout == Layout::FlatCL) {
                // Finds the ONNX column whose number is stored at position i. With 2 channels of 2
                // x 2, position 5 is channel 1 of pixel 2, which is column 1 * 4 + 2 = 6.
                const size_t hw = a.h * a.w, c = i % a.c, yx = i / a.c;
                col = c * hw + yx;
            }
            w[o * k + i] = alpha * (transB ? bt.f[o * k + col] : bt.f[col * nOut + o]);
        }
    std::vector<float> bias(nOut, 0.0f);
    if (gemm && hasInput(n, 2)) {
        const Tensor &ct = constant(n, 2);
        if (ct.f.size() == 1)
            std::fill(bias.begin(), bias.end(), beta * ct.f[0]);
        else if (ct.f.size() == nOut && ct.dims.back() == nOut)
            for (size_t o = 0; o < nOut; ++o)
                bias[o] = beta * ct.f[o];
        else
            refuse("a Gemm with a bias of another shape");
    }
    std::vector<size_t> dims = a.dims;
    dims.back() = nOut;
    // Taken before the choice between the two products below, as both apply the bounds themselves.
    const auto [lo, hi] = clampAfter(n);
    const Value out = fresh(dims, Layout::Plain);
    // One row of input and weights far larger than the core's cache: our own product.
    static const bool f16c =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c");
    // Used for a single input row and at least 1 MiB of float weights; 512 x 512 weights reach
    // that limit exactly.
    if (f16c && product(a.dims, 0, a.dims.size() - 1) == 1 && nOut * k * sizeof(float) >= (size_t(1) << 20)) {
        auto mv = std::make_shared<HalfMatVec>();
        // The sizes have to be set before pack(), which lays out the weights and sizes the padded
        // input from them.
        mv->k = k;
        mv->n = nOut;
        mv->pack(w);
        mv->bias = bias;
        mv->lo = lo;
        mv->hi = hi;
        ownStep([mv](const float *in, float *to) { mv->run(in, to); }, a.id, out.id);
        define(n.output(0), out);
        return;
    }
    // Here XNNPACK does read the input, so it is declared in the segment now.
    here(a.id);
    const uint32_t filter = tensor({nOut, k}, &w), biasId = tensor({nOut}, &bias);
    check(xnn_define_fully_connected(sub_, lo, hi, a.id, filter, biasId, out.id, 0), "a fully connected");
    ran({a.id}, out.id);
    define(n.output(0), out);
}

void Builder::transpose(const onnx::NodeProto &n)
{
    // Only a change between the two layouts, which moves nothing.
    const Value x = need(n.input(0));
    const auto perm = intsAttr(n, "perm", {});
    // The output shares the input's id. In the accepted cases only the names of the dimensions
    // change.
    Value out = x;
    std::vector<int64_t> same(x.dims.size());
    std::iota(same.begin(), same.end(), 0);
    if (perm == same) {
    } else if (x.layout == Layout::Plain && perm == std::vector<int64_t>{0, 3, 1, 2}) {
        // A Plain [1, 192, 192, 3] turned by {0, 3, 1, 2} is [1, 3, 192, 192] to ONNX, and its
        // memory is already the channels-last form of that.
        out.dims = {x.dims[0], x.dims[3], x.dims[1], x.dims[2]};
        out.layout = Layout::ChannelLast;
    } else if (x.layout == Layout::ChannelLast && perm == std::vector<int64_t>{0, 2, 3, 1}) {
        out.dims = x.stored();
        out.layout = Layout::Plain;
    } else {
        refuse("a Transpose that moves data");
    }
    define(n.output(0), out);
}

// Converts one node. The order of the graph matters: constants, pending values and fusions
// recorded by earlier nodes are what later ones look up.
void Builder::node(const onnx::NodeProto &n, int index)
{
    if (skip_.count(index))
        return;
    if (!n.domain().empty() && n.domain() != "ai.onnx")
        refuse("the operator " + n.domain() + "." + n.op_type());
    const std::string &op = n.op_type();
    if (op == "Constant") {
        const auto *v = attr(n, "value");
        if (!v || !v->has_t())
            refuse("a Constant other than a tensor");
        consts_[n.output(0)] = readTensor(v->t());
    } else if (op == "ConstantOfShape") {
        // Folded into a constant during the build, so it can serve as the filler of a Concat or as
        // an operand. The fill is zero unless the node gives one.
        const Tensor &shape = constant(n, 0);
        Tensor t;
        for (int64_t d : shape.i) {
            if (d < 0)
                refuse("a ConstantOfShape of a negative size");
            t.dims.push_back(size_t(d));
        }
        float fill = 0.0f;
        if (const auto *v = attr(n, "value"); v && v->has_t())
            fill = readTensor(v->t()).f.at(0);
        t.f.assign(product(t.dims), fill);
        t.i.assign(t.f.size(), int64_t(fill));
        consts_[n.output(0)] = std::move(t);
    } else if (op == "Conv") {
        conv(n);
    } else if (op == "ConvTranspose") {
        convTranspose(n);
    } else if (op == "MaxPool") {
        maxPool(n);
    } else if (op == "GlobalAveragePool") {
        const Value x = channelLast(need(n.input(0)));
        const Value out = fresh({x.dims[0], x.dims[1], 1, 1}, Layout::ChannelLast);
        check(xnn_define_global_average_pooling_2d(sub_, -kInf, kInf, x.id, out.id, 0), "an average pooling");
        ran({x.id}, out.id);
        define(n.output(0), out);
    } else if (op == "Add" || op == "Sub" || op == "Mul" || op == "Div") {
        binary(n);
    } else if (op == "Relu") {
        unary(n, [&](uint32_t in, uint32_t out) { check(xnn_define_clamp(sub_, 0.0f, kInf, in, out, 0), "Relu"); });
    } else if (op == "Clip") {
        float lo = floatAttr(n, "min", -kInf), hi = floatAttr(n, "max", kInf);
        if (hasInput(n, 1))
            lo = constant(n, 1).f.at(0);
        if (hasInput(n, 2))
            hi = constant(n, 2).f.at(0);
        unary(n, [&](uint32_t in, uint32_t out) { check(xnn_define_clamp(sub_, lo, hi, in, out, 0), "Clip"); });
    } else if (op == "LeakyRelu") {
        const float alpha = floatAttr(n, "alpha", 0.01f);
        unary(n,
              [&](uint32_t in, uint32_t out) { check(xnn_define_leaky_relu(sub_, alpha, in, out, 0), "LeakyRelu"); });
    } else if (op == "Sigmoid") {
        unary(n, [&](uint32_t in, uint32_t out) { check(xnn_define_sigmoid(sub_, in, out, 0), "Sigmoid"); });
    } else if (op == "HardSigmoid") {
        const float alpha = floatAttr(n, "alpha", 0.2f), beta = floatAttr(n, "beta", 0.5f);
        // x * hard_sigmoid(x) with 1/6 and 1/2 is hard swish, one operator.
        const auto &users = consumers_[n.output(0)];
        // One sixth has no exact float, so alpha is compared within a tolerance, while one half is
        // exact. The product must be the only reader, because the HardSigmoid's own output is not
        // made in this case.
        if (std::abs(alpha - 1.0f / 6.0f) < 1e-7f && beta == 0.5f && users.size() == 1 &&
            !graphOutputs_.count(n.output(0))) {
            const auto &mul = g_.node(users[0]);
            if (mul.op_type() == "Mul" && mul.input_size() == 2 &&
                ((mul.input(0) == n.input(0) && mul.input(1) == n.output(0)) ||
                 (mul.input(1) == n.input(0) && mul.input(0) == n.output(0)))) {
                const Value x = need(n.input(0));
                Value out = fresh(x.dims, x.layout);
                out.c = x.c, out.h = x.h, out.w = x.w;
                check(xnn_define_hardswish(sub_, x.id, out.id, 0), "a hard swish");
                ran({x.id}, out.id, true);
                // Published under the product's name, and the Mul is skipped.
                define(mul.output(0), out);
                skip_.insert(users[0]);
                return;
            }
        }
        // clamp(alpha x + beta, 0, 1)
        const Value x = need(n.input(0));
        // Ones in the value's own rank, so that the single numbers below broadcast over it in any
        // layout.
        const std::vector<size_t> one(x.stored().size(), 1);
        Value scaled = fresh(x.dims, x.layout), out = fresh(x.dims, x.layout);
        scaled.c = out.c = x.c, scaled.h = out.h = x.h, scaled.w = out.w = x.w;
        const uint32_t a = tensor(one, keep({alpha})), b = tensor(one, keep({beta}));
        check(xnn_define_multiply2(sub_, -kInf, kInf, x.id, a, scaled.id, 0), "HardSigmoid");
        ran({x.id}, scaled.id, true);
        // The bounds 0 and 1 are applied by the addition itself, so no third operator is needed.
        // Both steps may write over their input.
        check(xnn_define_add2(sub_, 0.0f, 1.0f, scaled.id, b, out.id, 0), "HardSigmoid");
        ran({scaled.id}, out.id, true);
        define(n.output(0), out);
    } else if (op == "PRelu") {
        const Value x = channelLast(need(n.input(0)));
        const Tensor &s = constant(n, 1);
        const size_t c = x.dims[1];
        std::vector<size_t> d(4 - std::min<size_t>(4, s.dims.size()), 1);
        d.insert(d.end(), s.dims.begin(), s.dims.end());
        if (d.size() != 4 || d[0] != 1 || d[2] != 1 || d[3] != 1 || (d[1] != c && d[1] != 1))
            refuse("a PRelu with slopes other than one a channel");
        // A single slope is spread over the channels, because the operator is given one slope for
        // each.
        std::vector<float> slope(c, s.f[0]);
        if (d[1] == c)
            slope = s.f;
        const Value out = fresh(x.dims, Layout::ChannelLast);
        check(xnn_define_prelu(sub_, x.id, tensor({c}, &slope), out.id, 0), "PRelu");
        ran({x.id}, out.id, true);
        define(n.output(0), out);
    } else if (op == "Pad") {
        pad(n);
    } else if (op == "Slice") {
        slice(n);
    } else if (op == "Resize" || op == "Upsample") {
        resize(n);
    } else if (op == "Concat") {
        concat(n);
    } else if (op == "Gemm" || op == "MatMul") {
        matrix(n);
    } else if (op == "Transpose") {
        transpose(n);
    } else if (op == "Flatten") {
        const Value x = need(n.input(0));
        int64_t axis = intAttr(n, "axis", 1);
        axis = axis < 0 ? axis + int64_t(x.dims.size()) : axis;
        if (axis < 0 || axis > int64_t(x.dims.size()))
            refuse("a Flatten on no axis");
        // Dimensions before the axis become the rows and the rest the columns: [1, 64, 3, 3] on
        // axis 1 gives {1, 576}.
        const std::vector<size_t> dims{product(x.dims, 0, size_t(axis)), product(x.dims, size_t(axis))};
        if (x.layout == Layout::ChannelLast && !sameMemory(x.dims)) {
            if (axis != 1)
                refuse("a Flatten of a picture on another axis");
            // The elements stay in channels-last order, which is not ONNX's column order. The
            // FlatCL label and the picture's shape record this, so that matrix() can reorder its
            // weights instead of the data.
            Value out = reshape(x, {x.dims[0], dims[1]}, Layout::Plain);
            out.layout = Layout::FlatCL;
            out.c = x.dims[1];
            out.h = x.dims[2];
            out.w = x.dims[3];
            define(n.output(0), out);
        } else {
            define(n.output(0), reshape(plain(x), dims, Layout::Plain));
        }
    } else if (op == "Reshape") {
        const Value x = plain(need(n.input(0)));
        const auto &shape = constant(n, 1).i;
        const bool allowZero = intAttr(n, "allowzero", 0) != 0;
        std::vector<size_t> dims;
        int open = -1;
        for (size_t i = 0; i < shape.size(); ++i) {
            // The open dimension counts as 1 until the others are known. For 1404 elements and a
            // shape of {1, -1, 3}, the known product is 3 and the open dimension becomes 468. A
            // second -1 falls through to the refusal.
            if (shape[i] == -1 && open < 0) {
                open = int(i);
                dims.push_back(1);
            } else if (shape[i] == 0 && !allowZero && i < x.dims.size()) {
                // Zero copies the input's dimension at the same place, unless allowzero asks for a
                // real zero.
                dims.push_back(x.dims[i]);
            } else if (shape[i] < 0) {
                refuse("a Reshape of another form");
            } else {
                dims.push_back(size_t(shape[i]));
            }
        }
        const size_t total = product(x.dims), known = product(dims);
        if (open >= 0) {
            if (known == 0 || total % known)
                refuse("a Reshape that does not fit");
            dims[size_t(open)] = total / known;
        }
        if (product(dims) != total)
            refuse("a Reshape that does not fit");
        define(n.output(0), reshape(x, dims, Layout::Plain));
    } else if (op == "Identity" || (op == "Dropout" && n.output_size() == 1)) {
        // Passes the same value on under another name; at inference a Dropout does the same.
        // Constants stay constants, so operators that need known inputs still find them.
        if (isConst(n.input(0)))
            consts_[n.output(0)] = consts_.at(n.input(0));
        else
            define(n.output(0), need(n.input(0)));
    } else {
        refuse("the operator " + op);
    }
}

// Works in a fixed order: constants, readers and outputs are indexed first, since the handlers'
// fusions depend on them; then come the nodes, the outputs, the memory plan, and last the
// runtimes, which need final addresses.
void Builder::build()
{
    // Older ONNX files list the weights among the graph's inputs too. Leaving those out shows the
    // one input the caller has to supply.
    std::set<std::string> weights;
    for (const auto &t : g_.initializer()) {
        consts_[t.name()] = readTensor(t);
        weights.insert(t.name());
    }
    std::vector<const onnx::ValueInfoProto *> inputs;
    for (const auto &v : g_.input())
        if (!weights.count(v.name()))
            inputs.push_back(&v);
    if (inputs.size() != 1)
        refuse(std::to_string(inputs.size()) + " inputs");
    for (const auto &o : g_.output())
        graphOutputs_.insert(o.name());
    size_t pieces = size_t(g_.output_size());
    for (int i = 0; i < g_.node_size(); ++i) {
        for (const auto &in : g_.node(i).input())
            consumers_[in].push_back(i);
        if (g_.node(i).op_type() == "Concat")
            pieces += size_t(g_.node(i).input_size());
    }
    // Every activation is an external value: at most two a node, and a copy an output piece.
    externalIds_ = uint32_t(1 + 2 * pieces + 2 * size_t(g_.node_size()) + 8);
    // externalIds_ must be settled before this, because each subgraph reserves that many ids when
    // it is created. With 100 nodes, one output and no Concat it is 1 + 2 + 200 + 8 = 211.
    openSegment();

    // The input, as the file shapes it: channels-last unless it is turned that way first.
    const auto &in = *inputs[0];
    if (!in.type().has_tensor_type() || in.type().tensor_type().elem_type() != onnx::TensorProto::FLOAT ||
        !in.type().tensor_type().has_shape())
        refuse("an input other than floats of a known shape");
    std::vector<size_t> dims;
    for (const auto &d : in.type().tensor_type().shape().dim()) {
        // Sizes, weights and memory are fixed during the build, so an input with an open dimension
        // cannot be planned.
        if (!d.has_dim_value() || d.dim_value() < 1)
            refuse("an input of open dimensions");
        dims.push_back(size_t(d.dim_value()));
        net_.inputShape.push_back(d.dim_value());
    }
    // True only if there is a reader and every one of them turns the input from [N, H, W, C] to
    // [N, C, H, W]. Such an input already lies channels-last and is kept as it comes.
    bool turned = !consumers_[in.name()].empty();
    for (int c : consumers_[in.name()])
        turned = turned && g_.node(c).op_type() == "Transpose" &&
                 intsAttr(g_.node(c), "perm", {}) == std::vector<int64_t>{0, 3, 1, 2};
    Value input;
    input.dims = dims;
    input.layout = dims.size() == 4 && !turned ? Layout::ChannelLast : Layout::Plain;
    input.id = planned(input.stored(), XNN_VALUE_FLAG_EXTERNAL_INPUT);
    // The input is filled before the first step, so its lifetime starts ahead of step 0.
    slots_.at(input.id).first = -1;
    define(in.name(), input);
    net_.input = input;
    inputName_ = in.name();

    for (int i = 0; i < g_.node_size(); ++i)
        node(g_.node(i), i);

    // Outputs are read where they were made and kept to the end of the run; only the input
    // itself as an output is copied, by a clamp over everything.
    for (const auto &o : g_.output()) {
        Output out;
        std::vector<std::string> parts{o.name()};
        if (auto it = outputConcats_.find(o.name()); it != outputConcats_.end()) {
            parts = it->second.first;
            out.axis = it->second.second;
        }
        for (const auto &part : parts) {
            OutPiece piece;
            // May still define operators, for instance when an output is a split convolution that
            // nothing else has asked for. That is why it happens before the plan.
            piece.value = needHere(part);
            piece.id = piece.value.id;
            if (root(piece.id) == root(net_.input.id)) {
                here(piece.value.id);
                piece.id = planned(piece.value.stored(), XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
                check(xnn_define_clamp(sub_, -kInf, kInf, piece.value.id, piece.id, 0), "an output");
                ran({piece.value.id}, piece.id);
            }
            out.pieces.push_back(std::move(piece));
        }
        out.dims = out.pieces[0].value.dims;
        // The pieces must agree on every dimension but the axis, whose sizes add up: [1, 100, 4]
        // and [1, 50, 4] on axis 1 give [1, 150, 4].
        for (size_t p = 1; p < out.pieces.size(); ++p) {
            const auto &d = out.pieces[p].value.dims;
            if (d.size() != out.dims.size())
                refuse("a Concat of values of different ranks");
            for (size_t i = 0; i < d.size(); ++i)
                if (i != out.axis && d[i] != out.dims[i])
                    refuse("a Concat of values of other shapes");
            out.dims[out.axis] += d[out.axis];
        }
        net_.outputs.push_back(std::move(out));
    }

    // Must come before plan(). An endless lifetime keeps later values from being placed over an
    // output before run() has copied it out.
    for (const auto &o : net_.outputs)
        for (const auto &p : o.pieces)
            slots_.at(root(p.id)).last = INT_MAX;
    plan();
    char *base = static_cast<char *>(net_.memory);
    auto at = [&](uint32_t id) {
        // Resolved through root() after the plan, since a value written in place has taken over
        // another one's memory.
        return reinterpret_cast<float *>(base + slots_.at(root(id)).offset);
    };
    for (const Segment &seg : segments_) {
        Stage stage;
        if (seg.own) {
            stage.own = seg.own;
            stage.in = seg.fromCaller ? nullptr : at(seg.in);
            net_.inputTaken = net_.inputTaken || seg.fromCaller;
            stage.out = at(seg.out);
            net_.stages.push_back(std::move(stage));
            continue;
        }
        // A segment without operators would give a runtime with nothing to do.
        if (seg.ops == 0)
            continue;
        check(xnn_create_runtime_v2(seg.sub, nullptr, 0, &stage.runtime), "the runtime");
        // Stored before the next check can throw, so that the net's destructor frees the runtime
        // if the setup fails.
        net_.stages.push_back(stage);
        std::vector<xnn_external_value> ext;
        for (const uint32_t id : seg.ids)
            ext.push_back({id, at(id)});
        // The addresses are bound once here. run() only changes the contents of that memory, so no
        // setup is repeated for each input.
        check(xnn_setup_runtime(stage.runtime, ext.size(), ext.data()), "the buffers");
    }
    net_.inputData = reinterpret_cast<float *>(base + slots_.at(root(net_.input.id)).offset);
    for (auto &o : net_.outputs)
        for (auto &p : o.pieces)
            p.data = reinterpret_cast<const float *>(base + slots_.at(root(p.id)).offset);
    net_.results.resize(net_.outputs.size());
    for (size_t i = 0; i < net_.outputs.size(); ++i)
        net_.results[i].assign(product(net_.outputs[i].dims), 0.0f);
}

void Builder::plan()
{
    // An elementwise output over an input of its shape that nothing reads after it.
    for (const InPlace &ip : inPlace_) {
        Slot &out = slots_.at(ip.out);
        for (const uint32_t in : ip.inputs) {
            const uint32_t r = root(in);
            Slot &source = slots_.at(r);
            // The input must end at this very step. A later reader, or an output's endless
            // lifetime, rules it out. The net's own input may be overwritten this way, since run()
            // fills it anew each time.
            if (r == ip.out || source.last != ip.step)
                continue;
            out.view = r;
            // The owner of the memory now has to live as long as the result written over it.
            source.last = std::max(source.last, out.last);
            break;
        }
    }
    // Largest first, each into the tightest gap among the values alive beside it.
    struct Block
    {
        uint32_t id;
        size_t size;
        int first, last;
    };
    std::vector<Block> blocks;
    for (const auto &[id, slot] : slots_) {
        if (slot.view != XNN_INVALID_VALUE_ID)
            continue;
        const bool used = slot.first <= slot.last;
        // XNNPACK may read a little past a value's end, so that margin belongs to the block.
        // Rounding up to 64 keeps every offset aligned. A value no step has used is treated as
        // alive for the whole run.
        blocks.push_back({id, (slot.bytes + XNN_EXTRA_BYTES + 63) / 64 * 64, used ? slot.first : -1,
                          used ? slot.last : INT_MAX});
    }
    // Large blocks are hardest to place, so they go first, and small ones fill the gaps. Equal
    // sizes are ordered by first use, and ties keep the order of their ids, so the same graph
    // always gets the same layout.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block &a, const Block &b) {
        return a.size != b.size ? a.size > b.size : a.first < b.first;
    });
    size_t total = 64;
    std::vector<std::pair<size_t, size_t>> live;
    for (size_t i = 0; i < blocks.size(); ++i) {
        live.clear();
        // The comparison includes both ends: a value last read in a step and one made in that step
        // are alive together, so an operator's output never overlaps an input unless it was placed
        // over it on purpose.
        for (size_t j = 0; j < i; ++j)
            if (blocks[j].last >= blocks[i].first && blocks[i].last >= blocks[j].first) {
                const size_t at = slots_.at(blocks[j].id).offset;
                live.emplace_back(at, at + blocks[j].size);
            }
        std::sort(live.begin(), live.end());
        size_t best = SIZE_MAX, at = 0, end = 0;
        // Walks the occupied ranges by address and remembers the smallest gap that fits. With [0,
        // 128) and [320, 448) taken, a block of 128 goes to 128 and one of 256 to the end at 448.
        for (const auto &[from, to] : live) {
            if (from > end && from - end >= blocks[i].size && from - end < best) {
                best = from - end;
                at = end;
            }
            // The occupied ranges may overlap one another, as two values can each be alive beside
            // this one but not beside each other. The maximum keeps `end` from moving back.
            end = std::max(end, to);
        }
        if (best == SIZE_MAX)
            at = end;
        slots_.at(blocks[i].id).offset = at;
        total = std::max(total, at + blocks[i].size);
    }
    // aligned_alloc requires a size that is a multiple of the alignment. The initial total of 64
    // keeps the request from being empty.
    net_.memory = std::aligned_alloc(64, (total + 63) / 64 * 64);
    if (!net_.memory)
        refuse("no memory for the activations");
    std::memset(net_.memory, 0, total);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Three planes of `count` floats into one stream of triples, eight at a time; returns how many
// it wrote. The scalar loop stored one float at a time, a fifth of a small model's run.
__attribute__((target("avx2"))) size_t interleave3Avx2(const float *r, const float *g, const float *b, float *to,
                                                       size_t count)
{
    // Output lane k of the three vectors takes pixel (8j + k) / 3 of plane (8j + k) % 3.
    const __m256i pr0 = _mm256_setr_epi32(0, 0, 0, 1, 0, 0, 2, 0), pg0 = _mm256_setr_epi32(0, 0, 0, 0, 1, 0, 0, 2),
                  pb0 = _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 0, 0);
    // The same rule for lanes 8 to 15 of the output. Lane 8 is 8 / 3 = 2 with remainder 2, the
    // third plane's pixel 2, and lane 9 is the first plane's pixel 3. Zeros in the tables fill
    // lanes that the blends discard.
    const __m256i pr1 = _mm256_setr_epi32(0, 3, 0, 0, 4, 0, 0, 5), pg1 = _mm256_setr_epi32(0, 0, 3, 0, 0, 4, 0, 0),
                  pb1 = _mm256_setr_epi32(2, 0, 0, 3, 0, 0, 4, 0);
    const __m256i pr2 = _mm256_setr_epi32(0, 0, 6, 0, 0, 7, 0, 0), pg2 = _mm256_setr_epi32(5, 0, 0, 6, 0, 0, 7, 0),
                  pb2 = _mm256_setr_epi32(0, 5, 0, 0, 6, 0, 0, 7);
    size_t i = 0;
    // Stops while fewer than eight pixels are left, so it never reads past a plane. For 20 pixels
    // it writes 16 and returns 16, and the caller does the last four.
    for (; i + 8 <= count; i += 8, to += 24) {
        const __m256 vr = _mm256_loadu_ps(r + i), vg = _mm256_loadu_ps(g + i), vb = _mm256_loadu_ps(b + i);
        // Blend masks: bit k set takes lane k from the second operand.
        const __m256 o0 = _mm256_blend_ps(_mm256_blend_ps(_mm256_permutevar8x32_ps(vr, pr0),
                                                          _mm256_permutevar8x32_ps(vg, pg0), 0x92),
                                          _mm256_permutevar8x32_ps(vb, pb0), 0x24);
        const __m256 o1 = _mm256_blend_ps(_mm256_blend_ps(_mm256_permutevar8x32_ps(vr, pr1),
                                                          _mm256_permutevar8x32_ps(vg, pg1), 0x24),
                                          _mm256_permutevar8x32_ps(vb, pb1), 0x49);
        const __m256 o2 = _mm256_blend_ps(_mm256_blend_ps(_mm256_permutevar8x32_ps(vr, pr2),
                                                          _mm256_permutevar8x32_ps(vg, pg2), 0x49),
                                          _mm256_permutevar8x32_ps(vb, pb2), 0x92);
        _mm256_storeu_ps(to, o0);
        _mm256_storeu_ps(to + 8, o1);
        _mm256_storeu_ps(to + 16, o2);
    }
    return i;
}

#pragma GCC diagnostic pop

// A piece of an output in the graph's own order.
void toGraphOrder(const OutPiece &p, std::vector<float> &out)
{
    const Value &v = p.value;
    const size_t n = product(v.dims);
    // Keeps the vector's memory when the size has not changed, so repeated runs do not allocate
    // for a single-piece result.
    out.resize(n);
    if (v.layout == Layout::ChannelLast && !sameMemory(v.dims)) {
        // Moves the channels back outside the rows and columns. For 2 channels of 2 x 2, channel 1
        // at row 0, column 1 is read from position 3 and written to position 5.
        const size_t b = v.dims[0], c = v.dims[1], h = v.dims[2], w = v.dims[3];
        for (size_t i = 0; i < b; ++i)
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x)
                    for (size_t k = 0; k < c; ++k)
                        out[((i * c + k) * h + y) * w + x] = p.data[((i * h + y) * w + x) * c + k];
    } else if (v.layout == Layout::FlatCL && v.h * v.w != 1 && v.c != 1) {
        // The same turn for a flattened picture, done within each row. With one channel or one
        // pixel the two orders agree, and the plain copy below is enough.
        const size_t hw = v.h * v.w, row = v.c * hw;
        for (size_t i = 0; i < v.dims[0]; ++i)
            for (size_t yx = 0; yx < hw; ++yx)
                for (size_t k = 0; k < v.c; ++k)
                    out[i * row + k * hw + yx] = p.data[i * row + yx * v.c + k];
    } else {
        std::copy(p.data, p.data + n, out.begin());
    }
}

} // namespace

FxXnnNet::FxXnnNet()
    : d(std::make_unique<Impl>())
{
}

FxXnnNet::~FxXnnNet() = default;

// Returns null with the reason in `why` when the graph cannot be converted; the caller can then
// use another engine. A net that was partly built is destroyed on the way out, with the runtimes
// and memory it already held.
std::unique_ptr<FxXnnNet> FxXnnNet::build(const onnx::ModelProto &model, std::string &why)
{
    std::call_once(g_initOnce, [] { g_init = xnn_initialize(nullptr); });
    if (g_init != xnn_status_success) {
        why = "XNNPACK does not run on this processor";
        return nullptr;
    }
    std::unique_ptr<FxXnnNet> net(new FxXnnNet);
    try {
        // The builder is a temporary, so its subgraphs are deleted at the end of this statement,
        // whether it succeeds or throws.
        Builder(model.graph(), *net->d).build();
        return net;
    } catch (const Unsupported &e) {
        why = e.what();
    } catch (const std::exception &e) {
        // Catches what the builder does not phrase itself, such as a missing entry reported by
        // at() or a failed allocation, so no standard exception leaves this function.
        why = std::string("the graph could not be read (") + e.what() + ")";
    }
    return nullptr;
}

const std::vector<int64_t> &FxXnnNet::inputShape() const
{
    return d->inputShape;
}

int FxXnnNet::ownSteps() const
{
    return int(std::count_if(d->stages.begin(), d->stages.end(), [](const Stage &s) { return bool(s.own); }));
}

// Fills the input, runs the stages in order, then copies the outputs into ONNX's order. The
// activations and the kernels' scratch rows belong to the net, so two runs of one net must not
// overlap in time.
bool FxXnnNet::run(const float *input, std::string &error)
{
    const Value &in = d->input;
    // The first kernel reads the caller's floats directly, so no copy is made.
    if (d->inputTaken) {
    } else if (in.layout == Layout::ChannelLast && !sameMemory(in.dims)) {
        const size_t b = in.dims[0], c = in.dims[1], h = in.dims[2], w = in.dims[3];
        float *to = d->inputData;
        const size_t hw = h * w;
        for (size_t i = 0; i < b; ++i, input += c * hw) {
            if (c == 3) {
                // The pictures' case: three planes read side by side, one stream written.
                static const bool avx2 = __builtin_cpu_supports("avx2");
                // Handles pixels in groups of eight and returns how many it did; the loop after it
                // finishes the rest, or does everything on a processor without AVX2.
                const size_t done = avx2 ? interleave3Avx2(input, input + hw, input + 2 * hw, to, hw) : 0;
                to += 3 * done;
                for (size_t yx = done; yx < hw; ++yx, to += 3) {
                    to[0] = input[yx];
                    to[1] = input[hw + yx];
                    to[2] = input[2 * hw + yx];
                }
                continue;
            }
            for (size_t yx = 0; yx < hw; ++yx, to += c)
                for (size_t k = 0; k < c; ++k)
                    to[k] = input[k * hw + yx];
        }
    } else {
        // Plain inputs, and pictures whose two orders are the same memory, need no turning.
        std::copy(input, input + product(in.dims), d->inputData);
    }
    for (const Stage &stage : d->stages) {
        if (stage.own) {
            // A null input stands for the caller's pointer. The turning loop above moves `input`
            // along, but it does not run when a stage reads the caller's data, so the pointer is
            // still at its start here.
            stage.own(stage.in ? stage.in : input, stage.out);
            continue;
        }
        // A failure ends the run before anything is copied out, so results() keeps the numbers of
        // the last successful run.
        if (const xnn_status s = xnn_invoke_runtime(stage.runtime); s != xnn_status_success) {
            error = "XNNPACK failed (status " + std::to_string(int(s)) + ")";
            return false;
        }
    }
    std::vector<float> piece;
    for (size_t o = 0; o < d->outputs.size(); ++o) {
        const Output &out = d->outputs[o];
        std::vector<float> &result = d->results[o];
        if (out.pieces.size() == 1) {
            toGraphOrder(out.pieces[0], result);
            continue;
        }
        // Concat: each piece's rows of the axis and after, block by block of the axes before.
        const size_t outer = product(out.dims, 0, out.axis);
        size_t offset = 0;
        const size_t stride = product(out.dims, out.axis);
        for (const auto &p : out.pieces) {
            toGraphOrder(p, piece);
            const size_t inner = product(p.value.dims, out.axis);
            for (size_t i = 0; i < outer; ++i)
                std::copy(piece.begin() + std::ptrdiff_t(i * inner), piece.begin() + std::ptrdiff_t((i + 1) * inner),
                          result.begin() + std::ptrdiff_t(i * stride + offset));
            offset += inner;
        }
    }
    return true;
}

const std::vector<std::vector<float>> &FxXnnNet::results() const
{
    return d->results;
}

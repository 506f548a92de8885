// The row of level L in the dispatch table; included last by VecArraySimd.inl.

namespace {
namespace simd {

// SSE3 shares the SSE2 kernels of the add-in-place and add-constant loops, the mover and
// the image copy; SSSE3 and above copy images as whole rectangles.
template <int L>
constexpr VecArrayRow MakeRow() {
  constexpr int Shared = L == 2 ? 1 : L;
  VecArrayRow r{};
  r.ZeroBytes = ZeroBytes<L>;
  r.CopyBytes = CopyBytes<L>;
  r.MoveBytes = MoveBytes<Shared>;
  r.Zero64 = Zero64<L>;
  r.Copy64 = Copy64<L>;
  r.Zero32 = Zero32<L>;
  r.Set32 = Set32<L>;
  r.Set64 = Set64<L>;
  r.Copy32 = Copy32<L>;
  r.Move32 = Move32<L>;
  r.AddConstInPlace = AddConstInPlace<L>;
  r.AddConst = AddConst<L, Shared>;
  r.Add = Add<L>;
  r.Sub = Sub<L>;
  r.AddInPlace = AddInPlace<Shared>;
  r.MulConstInPlace = MulConstInPlace<L>;
  r.AddProduct = AddProduct<L>;
  r.Abs = Abs<L>;
  r.AbsInPlace = AbsInPlace<L>;
  r.Sqr = Sqr<L>;
  r.SqrInPlace = SqrInPlace<L>;
  r.ConvertInt16ToFloat = ConvertInt16ToFloat<L>;
  r.ConvertInt32ToFloat = ConvertInt32ToFloat<L>;
  if constexpr (L <= 2)
    r.ImgCopyPixels32 = ImgCopyPixels32Rows<1>;
  else
    r.ImgCopyPixels32 = ImgCopyPixels32Rect<L>;
  r.ImgFillPixels32 = ImgFillPixels32<L>;
  return r;
}

} // namespace simd
} // namespace

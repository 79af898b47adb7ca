#include "core/formats/catalog_records.h"

namespace mw::catalog_records {

namespace {

template <class Array>
void moveArray(Array& a, std::size_t from, std::size_t to, std::size_t n) {
  std::memmove(a.data() + to, a.data() + from, n * sizeof(typename Array::value_type));
}

template <class Array>
void sizeArray(Array& a, std::size_t n) {
  a.reserve(n);
  adviseHugePages(a);
  a.resize(n);
}

}  // namespace

void moveDown(CatalogLines& L, std::size_t from, std::size_t to, std::size_t n) {
  moveArray(L.frequency, from, to, n);
  moveArray(L.uncertainty, from, to, n);
  moveArray(L.logIntensity, from, to, n);
  moveArray(L.lowerEnergy, from, to, n);
  moveArray(L.tag, from, to, n);
  moveArray(L.upperDegeneracy, from, to, n);
  moveArray(L.quantumText, from, to, n);
}

void cutTo(CatalogLines& L, std::size_t n) {
  L.frequency.resize(n);
  L.uncertainty.resize(n);
  L.logIntensity.resize(n);
  L.lowerEnergy.resize(n);
  L.tag.resize(n);
  L.upperDegeneracy.resize(n);
  L.quantumText.resize(n);
}

void sizeFor(CatalogLines& L, std::size_t n) {
  sizeArray(L.frequency, n);
  sizeArray(L.uncertainty, n);
  sizeArray(L.logIntensity, n);
  sizeArray(L.lowerEnergy, n);
  sizeArray(L.tag, n);
  sizeArray(L.upperDegeneracy, n);
  sizeArray(L.quantumText, n);
}

}  // namespace mw::catalog_records

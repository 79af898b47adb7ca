// Control over the FFT plan cache, for comparing transforms made with and without the plans
// recorded at build time. Not for use while other threads transform: forgetPlans destroys
// plans they may be running.
#pragma once

#include <string>

namespace mw::fft_plans {

// Destroys every kept plan and FFTW's memory of them; later plans are made afresh, taking the
// recorded plans or not as useRecorded says.
void forgetPlans(bool useRecorded);
// Whether this run's FFTW and processor are those the plans were recorded with.
bool recordsApply();
// Whether FFTW took the recorded plans of length n since the last forgetPlans.
bool recordUsed(long n);
// The kept real-data plan of length n (forward or inverse) as FFTW describes it; empty when
// none is kept.
std::string realPlanText(long n, bool inverse);

}  // namespace mw::fft_plans

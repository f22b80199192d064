/* The body of an async script function that both windows of the start-up
   benchmark run once their page has loaded: it waits for the page's first
   contentful paint and then a second more, so that the page has settled
   (its entry animations last 0.6 s), and gives the paint and the page's
   DOMContentLoaded as wall-clock milliseconds since 1970. */
#pragma once

#define VSI_PAGE_TIMINGS_BODY                                                                      \
  "const paint = await new Promise((resolve) => {"                                                 \
  "  new PerformanceObserver((list, observer) => {"                                               \
  "    const entry = list.getEntriesByName('first-contentful-paint')[0];"                          \
  "    if (entry) { observer.disconnect(); resolve(entry); }"                                     \
  "  }).observe({ type: 'paint', buffered: true });"                                               \
  "});"                                                                                            \
  "await new Promise((resolve) => setTimeout(resolve, 1000));"                                      \
  "return JSON.stringify({"                                                                        \
  "  paint: performance.timeOrigin + paint.startTime,"                                             \
  "  dom_content_loaded: performance.timing.domContentLoadedEventStart });"

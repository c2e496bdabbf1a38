# Hold detection on the application's side: post-processing of 300 detections, the tensor of one
# input, a 12-MP JPEG to its tensor beside its plain decode, and a 12-MP photo end to end through
# the host's channel beside the decode plus the host's bare forward pass. The model answers fixed
# detections; it is written at build time by the same script as the detection tests' model.
vrex_benchmark(hold_detect_pipeline_bench SOURCES holds/HoldDetectPipelineBench.cpp
  DEPS vrex_core_holds_detect vrex_host_holddetect vrex_platform_channels)
if(TARGET hold_detect_pipeline_bench)
  set(_hold_detect_pipeline_model ${CMAKE_CURRENT_BINARY_DIR}/hold-detect-pipeline-1067x800.onnx)
  set(_hold_detect_pipeline_answer ${CMAKE_CURRENT_BINARY_DIR}/hold-detect-pipeline-1067x800.json)
  add_custom_command(
    OUTPUT ${_hold_detect_pipeline_model} ${_hold_detect_pipeline_answer}
    COMMAND ${VREX_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tests/app/core/holds/detect/make_detection_model.py 1067 800
            ${_hold_detect_pipeline_model} ${_hold_detect_pipeline_answer}
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/app/core/holds/detect/make_detection_model.py
    COMMENT "Writing the hold-detection pipeline benchmark model"
    VERBATIM)
  add_custom_target(hold_detect_pipeline_bench_model
    DEPENDS ${_hold_detect_pipeline_model} ${_hold_detect_pipeline_answer})
  add_dependencies(hold_detect_pipeline_bench hold_detect_pipeline_bench_model)
  target_compile_definitions(hold_detect_pipeline_bench PRIVATE
    VREX_HOLDS_DETECT_BENCH_MODEL="${_hold_detect_pipeline_model}")
endif()

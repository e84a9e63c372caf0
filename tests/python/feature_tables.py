"""The public members of the feature classes, by kind: rw, ro and wo properties, m methods."""

CLASSES = {
    "OrvixOutputChannelCollection": (
        "count:ro __getitem__:m __len__:m __iter__:m items:m get_name_by_index:m "
    ),
    "OrvixOutputChannel": (
        "am:ro apply:ro bpsk:ro burst:ro fm:ro fsk:ro marker:ro output:ro output_function:ro "
        "phase_lock:ro pm:ro pwm:ro sum_modulation:ro sweep:ro trigger:ro pulse:ro tracking:rw "
        "name:ro "
    ),
    "OrvixChannel": (
        "count:ro get_name:m "
    ),
    "OrvixOutputChannelOutput": (
        "sync:ro trigger:ro voltage:ro list:ro couple:ro enabled:rw load:rw set_load:m get_load:m "
        "mode:rw polarity:rw frequency_mode:rw frequency:rw set_frequency:m get_frequency:m "
        "set_load_infinity:m "
    ),
    "OrvixOutputChannelOutputSync": (
        "enabled:rw source:rw mode:rw polarity:rw "
    ),
    "OrvixOutputChannelOutputTrigger": (
        "enabled:rw slope:rw source:rw "
    ),
    "OrvixOutputChannelOutputVoltage": (
        "limit:ro offset:ro amplitude:rw set_amplitude:m get_amplitude:m auto_ranging_enabled:rw "
        "high:rw set_high:m get_high:m low:rw set_low:m get_low:m unit:rw coupling_enabled:rw "
        "auto_ranging_once:m "
    ),
    "OrvixOutputChannelOutputVoltageLimit": (
        "enabled:rw high:rw set_high:m get_high:m low:rw set_low:m get_low:m "
    ),
    "OrvixOutputChannelOutputVoltageOffset": (
        "dc_offset:rw set_dc_offset:m get_dc_offset:m "
    ),
    "OrvixOutputChannelOutputList": (
        "dwell_time:rw set_dwell_time:m get_dwell_time:m frequency_points:ro "
        "frequency_points_max:ro frequency_points_min:ro get_frequency_list:m set_frequency_list:m "
    ),
    "OrvixOutputChannelOutputFunction": (
        "arbitrary_waveform:ro prbs:ro pulse:ro square:ro noise:ro ramp:ro function:rw "
    ),
    "OrvixOutputChannelOutputFunctionPRBS": (
        "transition:ro bit_rate:rw set_bit_rate:m get_bit_rate:m data_format:rw "
    ),
    "OrvixOutputChannelOutputFunctionPRBSTransition": (
        "edge_time:rw set_edge_time:m get_edge_time:m "
    ),
    "OrvixOutputChannelOutputFunctionPulse": (
        "transition:ro duty_cycle:rw set_duty_cycle:m get_duty_cycle:m hold:rw period:rw "
        "set_period:m get_period:m width:rw set_width:m get_width:m "
    ),
    "OrvixOutputChannelOutputFunctionPulseTransition": (
        "edge_time:rw set_edge_time:m get_edge_time:m leading_edge_time:rw set_leading_edge_time:m "
        "get_leading_edge_time:m trailing_edge_time:rw set_trailing_edge_time:m "
        "get_trailing_edge_time:m "
    ),
    "OrvixOutputChannelOutputFunctionSquare": (
        "duty_cycle:rw set_duty_cycle:m get_duty_cycle:m period:rw set_period:m get_period:m "
    ),
    "OrvixOutputChannelOutputFunctionNoise": (
        "bandwidth:rw set_bandwidth:m get_bandwidth:m "
    ),
    "OrvixOutputChannelOutputFunctionRamp": (
        "symmetry:rw set_symmetry:m get_symmetry:m "
    ),
    "OrvixOutputChannelApply": (
        "set_arb_waveform:m set_dc:m set_noise:m set_prbs:m set_pulse:m set_ramp:m set_triangle:m "
        "set_sinusoid:m set_square:m set_user_defined_waveform:m query_output_configuration:m "
    ),
    "OrvixOutputChannelOutputFunctionArbitraryWaveform": (
        "s_rate:ro dual_arb_corrections:ro advance_clock_source:rw frequency:rw set_frequency:m "
        "get_frequency:m interpolation_enabled:rw available_points:ro number_of_points:ro period:rw "
        "set_period:m get_period:m selected_waveform:ro symmetric_amplitude:rw "
        "available_points_non_volatile:ro phase:rw set_phase:m get_phase:m phase_unit:rw clear:m "
        "open_arb_waveform:m select_arb_waveform:m store_arb_waveform:m load_arb_waveform_dac:m "
        "get_catalog:m synchronize_arbs:m load_data:m copy_data:m load_data_dac:m "
        "delete_arb_waveform:m delete_all_arbs:m get_catalog_non_volatile:m get_catalog_all:m "
        "set_function_user:m load_arb_waveform:m query_waveform:m select_waveform:m get_average:m "
        "get_crest_factor:m get_data_points:m get_peak_to_peak:m create_arb_sequence:m "
        "load_dual_arb_waveform:m load_dual_arb_waveform_dac:m "
    ),
    "OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections": (
        "balance_enabled:rw balance_gain:rw set_balance_gain:m get_balance_gain:m balance_offset:rw "
        "set_balance_offset:m get_balance_offset:m skew_enabled:rw skew_time:rw set_skew_time:m "
        "get_skew_time:m "
    ),
    "OrvixOutputChannelOutputFunctionArbitraryWaveformSRate": (
        "coupling:ro sampling_rate:rw set_sampling_rate:m get_sampling_rate:m "
    ),
    "OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling": (
        "enabled:rw offset:rw ratio:rw mode:rw "
    ),
    "OrvixOutputChannelAM": (
        "depth:rw set_depth:m get_depth:m dssc_enabled:rw enabled:rw internal_frequency:rw "
        "set_internal_frequency:m get_internal_frequency:m internal_function:rw source:rw "
    ),
    "OrvixOutputChannelFM": (
        "enabled:rw deviation:rw set_deviation:m get_deviation:m internal_frequency:rw "
        "set_internal_frequency:m get_internal_frequency:m internal_function:rw source:rw "
    ),
    "OrvixOutputChannelPM": (
        "deviation:rw set_deviation:m get_deviation:m enabled:rw internal_frequency:rw "
        "set_internal_frequency:m get_internal_frequency:m internal_function:rw source:rw "
    ),
    "OrvixOutputChannelFSK": (
        "enabled:rw frequency:rw set_frequency:m get_frequency:m internal_rate:rw "
        "set_internal_rate:m get_internal_rate:m source:rw "
    ),
    "OrvixOutputChannelBPSK": (
        "enabled:rw internal_rate:rw set_internal_rate:m get_internal_rate:m phase:rw set_phase:m "
        "get_phase:m source:rw "
    ),
    "OrvixOutputChannelPWM": (
        "deviation:rw set_deviation:m get_deviation:m deviation_duty_cycle:rw "
        "set_deviation_duty_cycle:m get_deviation_duty_cycle:m enabled:rw internal_frequency:rw "
        "set_internal_frequency:m get_internal_frequency:m internal_function:rw source:rw "
    ),
    "OrvixOutputChannelSumModulation": (
        "enabled:rw internal_depth:rw set_internal_depth:m get_internal_depth:m "
        "internal_frequency:rw set_internal_frequency:m get_internal_frequency:m "
        "internal_function:rw source:rw combine_channels:rw "
    ),
    "OrvixOutputChannelPhaseLock": (
        "modulation:ro phase:rw set_phase:m get_phase:m phase_unit:rw unlock_error_enabled:rw "
        "reference:m synchronize_channels:m "
    ),
    "OrvixOutputChannelPhaseLockModulation": (
        "phase:rw set_phase:m get_phase:m "
    ),
    "OrvixOutputChannelPulse": (
        "period:rw set_period:m get_period:m "
    ),
    "OrvixOutputChannelSweep": (
        "frequency:ro enabled:rw hold_time:rw set_hold_time:m get_hold_time:m return_time:rw "
        "set_return_time:m get_return_time:m spacing:rw time:rw set_time:m get_time:m "
    ),
    "OrvixOutputChannelSweepFrequency": (
        "center:rw set_center:m get_center:m start:rw set_start:m get_start:m stop:rw set_stop:m "
        "get_stop:m span:rw set_span:m get_span:m "
    ),
    "OrvixOutputChannelBurst": (
        "enabled:rw gate_polarity:rw internal_period:rw set_internal_period:m get_internal_period:m "
        "number_of_cycles:rw set_number_of_cycles:m get_number_of_cycles:m phase:rw set_phase:m "
        "get_phase:m phase_unit:rw mode:rw set_number_of_cycles_infinity:m "
    ),
    "OrvixOutputChannelTrigger": (
        "output_trigger:ro count:rw set_count:m get_count:m delay:rw set_delay:m get_delay:m "
        "level:rw set_level:m get_level:m timer:rw set_timer:m get_timer:m "
        "initiate_continuous_enabled:rw slope:rw source:rw initiate_continuous_all_enabled:wo "
        "trigger:m abort:m initiate:m software_trigger:m initiate_all:m "
    ),
    "OrvixOutputChannelTriggerOutputTrigger": (
        "enabled:rw slope:rw source:rw "
    ),
    "OrvixOutputChannelMarker": (
        "cycle:rw set_cycle:m get_cycle:m frequency:rw set_frequency:m get_frequency:m point:rw "
        "set_point:m get_point:m enabled:rw "
    ),
    "OrvixOutputChannelOutputCouple": (
        "enabled:rw ratio:rw offset:rw set_offset:m get_offset:m mode:rw "
    ),
    "OrvixStatus": (
        "standard_event:ro classic:ro operation:ro questionable:ro "
        "service_request_enable_register:rw service_request_event:ro clear:m preset:m serial_poll:m "
        "disable_service_request_events:m read_status_byte_register:m "
        "enable_service_request_events:m "
    ),
    "OrvixStatusStandardEvent": (
        "enable_register:rw read_event_register:m "
    ),
    "OrvixStatusOperation": (
        "enable_register:rw read_condition_register:m read_event_register:m "
    ),
    "OrvixStatusQuestionable": (
        "enable_register:rw read_condition_register:m read_event_register:m "
    ),
    "OrvixStatusClassic": (
        "operation:ro questionable:ro "
    ),
    "OrvixStatusClassicOperation": (
        "enable_register:rw read_condition_register:m read_event_register:m "
    ),
    "OrvixStatusClassicQuestionable": (
        "enable_register:rw read_condition_register:m read_event_register:m "
    ),
    "OrvixSystem": (
        "tracing:ro serial_number:ro io_timeout:rw datetime:rw recall_state:m save_state:m "
        "clear_io:m read_bytes:m read_string:m wait_for_operation_complete:m write_bytes:m "
        "write_string:m "
    ),
    "OrvixSystemTracing": (
        "enabled:rw file_name:rw level:rw flush:m write:m "
    ),
    "OrvixMemory": (
        "current_dir:rw copy:m load:m load_frequency_list_file:m load_state:m create_dir:m move:m "
        "remove_dir:m remove_file:m store:m store_frequency_list_file:m store_state:m "
        "copy_sequence_file:m get_catalog:m get_state_catalog:m get_catalog_data_files:m "
        "get_catalog_state_files:m download_file:m upload_file:m create:m "
    ),
    "OrvixStateStorage": (
        "auto_recall_enabled:rw number_of_states:ro delete:m is_valid_state:m set_state_name:m "
        "get_state_name:m recall:m save:m get_catalog:m "
    ),
    "OrvixDisplay": (
        "enabled:rw text:rw focus:rw view:rw arb_rate_unit:rw pulse_unit:rw rate_unit:rw "
        "sweep_range_mode:rw voltage_range_mode:rw clear_text:m get_screen_dump:m "
    ),
    "OrvixCalibration": (
        "count:ro secure_code:wo secure_state_enabled:ro state:rw message:rw signal_value:rw "
        "calibrate:m set_secure_state:m "
    ),
    "OrvixReferenceOscillator": (
        "auto_enabled:rw source:rw current_source:ro "
    ),
}

# The keyword of the MaxMinDef methods set_x/get_x where it is not x itself.
LIMIT_ARGUMENTS = {
    "OrvixOutputChannelOutputVoltage.high": "voltage_level",
    "OrvixOutputChannelOutputVoltage.low": "voltage_level",
    "OrvixOutputChannelOutputVoltageLimit.high": "voltage_limit",
    "OrvixOutputChannelOutputVoltageLimit.low": "voltage_limit",
    "OrvixOutputChannelOutputVoltageOffset.dc_offset": "offset",
    "OrvixOutputChannelOutputFunctionPRBS.bit_rate": "b_rate",
    "OrvixOutputChannelOutputFunctionSquare.duty_cycle": "d_cycle",
    "OrvixOutputChannelOutputFunctionNoise.bandwidth": "b_width",
    "OrvixOutputChannelAM.internal_frequency": "int_frequency",
    "OrvixOutputChannelFM.internal_frequency": "int_frequency",
    "OrvixOutputChannelPM.internal_frequency": "int_frequency",
    "OrvixOutputChannelFSK.internal_rate": "int_rate",
    "OrvixOutputChannelBPSK.internal_rate": "int_rate",
    "OrvixOutputChannelPWM.deviation_duty_cycle": "deviation_d_cycle",
    "OrvixOutputChannelPWM.internal_frequency": "int_frequency",
    "OrvixOutputChannelSumModulation.internal_depth": "int_depth",
    "OrvixOutputChannelSumModulation.internal_frequency": "int_frequency",
    "OrvixOutputChannelBurst.internal_period": "int_period",
    "OrvixOutputChannelBurst.number_of_cycles": "no_of_cycles",
    "OrvixOutputChannelTrigger.level": "trigger_level",
}

#!/usr/bin/env python3
"""Writes the shipped profile catalogue (data/Profiles/index.xml), the profile
definition files, the user profile template, and the [Device], [Brand] and
[Model] sections of the three language files.

Run from anywhere:  python3 tools/make_profiles.py
The catalogue table below is the single source; edit it and re-run.

Parameter lists use "*" to mark the default value, e.g. "AAC*,MP3".
Keys in the value lists are the codec keys that the converter understands
(at most 9 characters each, lower-cased by the program before use).
"""
import os
import sys
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
PROFILES = os.path.join(DATA, "Profiles")
LANGUAGES = os.path.join(DATA, "Languages")
PIC = "Profiles/Devices/"
ICON = "Profiles/Devices/Icons/"

# --- common value lists ----------------------------------------------------
FR_STD = "15,23.976,25,29.97,30"
AUTO = "Automatic Selection"
INPUT_SIZE = "Input Video Frame Size"


def star(values, default):
    """Marks `default` in a comma list of values."""
    parts = values.split(",")
    assert default in parts, (values, default)
    return ",".join(p + "*" if p == default else p for p in parts)


def P(pid, lang, names, ext, vc, vb, fr, size, ac, ch, ab, sr, pic):
    return dict(pid=pid, lang=lang, names=names, ext=ext,
                video=[("VideoCodec", vc), ("VideoBitrate", vb), ("VideoFramRate", fr), ("Size", size)],
                audio=[("AudioCodec", ac), ("AudioChannels", ch), ("AudioBitrate", ab), ("AudioSampleRate", sr)],
                pic=pic)


def audio_only(pid, lang, names, ext, ac, ch, ab, sr):
    return P(pid, lang, names, ext, "N/A*", "N/A*", "N/A*", "N/A*", ac, ch, ab, sr, "audio")


# Profiles whose model LangID holds "ORIGINAL" follow the input video; outside
# the high-definition brands only their codec keys are sent, exactly as written,
# so they are written in lower case there.
#
# Names: (English, German, French).  A model name is "<device> - <variant>";
# the main window shows the part before the last "-" in its summary line.
CATALOGUE = [
  dict(lang="IDS_GENERAL_VIDEO", names=("General Video", "Allgemeines Video", "Vidéo générale"),
       icon="video", defid="GeneralVideo.xml", brands=[
    dict(lang="IDS_BRAND_MP4", names=("MP4", "MP4", "MP4"), pic="video", models=[
      P("GV_MP4_H264", "IDS_MODEL_MP4_H264", ("MP4 - H.264 Video", "MP4 - Video (H.264)", "MP4 - Vidéo H.264"), "mp4",
        "H264*,XVID", star("384,512,768,1000,1500,2000,3000", "1500"), star(FR_STD, "29.97"),
        star("320x240,480x320,640x360,640x480,720x480,854x480", "640x480"),
        "AAC*,MP3", "1,2*", star("64,96,128,160,192", "128"), star("32000,44100,48000", "44100"), "video"),
      P("GV_MP4_XVID", "IDS_MODEL_MP4_XVID", ("MP4 - MPEG4 Video", "MP4 - Video (MPEG4)", "MP4 - Vidéo MPEG4"), "mp4",
        "XVID*,H264", star("384,512,768,1000,1500,2000", "1000"), star(FR_STD, "25"),
        star("320x240,640x360,640x480,720x480", "640x480"),
        "AAC*,MP3", "1,2*", star("64,96,128,160", "128"), star("32000,44100,48000", "44100"), "video"),
      P("GV_MP4_ORIGINAL", "IDS_MODEL_MP4_ORIGINAL",
        ("MP4 - Based on Input Video", "MP4 - Wie das Eingangsvideo", "MP4 - Identique à la vidéo source"), "mp4",
        "h264*", AUTO + "*", AUTO + "*", INPUT_SIZE + "*", "aac*", AUTO + "*", AUTO + "*", AUTO + "*", "video"),
    ]),
    dict(lang="IDS_BRAND_AVI", names=("AVI", "AVI", "AVI"), pic="video", models=[
      P("GV_AVI_XVID", "IDS_MODEL_AVI_XVID", ("AVI - XviD Video", "AVI - Video (XviD)", "AVI - Vidéo XviD"), "avi",
        "XVID*,H264", star("512,768,1000,1200,1500,2000", "1200"), star(FR_STD, "25"),
        star("320x240,512x384,640x360,640x480,720x480,720x576", "640x480"),
        "MP3*,AC3", "1,2*", star("64,96,128,160,192", "128"), star("32000,44100,48000", "44100"), "video"),
      P("GV_AVI_H264", "IDS_MODEL_AVI_H264", ("AVI - H.264 Video", "AVI - Video (H.264)", "AVI - Vidéo H.264"), "avi",
        "H264*,XVID", star("512,768,1000,1500,2000", "1500"), star(FR_STD, "25"),
        star("320x240,640x360,640x480,720x480,720x576", "640x480"),
        "MP3*,AC3", "1,2*", star("96,128,160,192", "128"), star("32000,44100,48000", "44100"), "video"),
      P("GV_AVI_ORIGINAL", "IDS_MODEL_AVI_ORIGINAL",
        ("AVI - Based on Input Video", "AVI - Wie das Eingangsvideo", "AVI - Identique à la vidéo source"), "avi",
        "xvid*", AUTO + "*", AUTO + "*", INPUT_SIZE + "*", "mp3*", AUTO + "*", AUTO + "*", AUTO + "*", "video"),
    ]),
    dict(lang="IDS_BRAND_WMV", names=("WMV", "WMV", "WMV"), pic="video", models=[
      P("GV_WMV_WMV2", "IDS_MODEL_WMV_WMV2",
        ("WMV - Windows Media Video", "WMV - Windows Media Video", "WMV - Vidéo Windows Media"), "wmv",
        "WMV2*", star("512,768,1000,1500,2000", "1500"), star(FR_STD, "25"),
        star("320x240,640x360,640x480,720x480", "640x480"),
        "WMA*", "1,2*", star("64,96,128,160", "128"), star("22050,32000,44100,48000", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_MOV", names=("MOV", "MOV", "MOV"), pic="video", models=[
      P("GV_MOV_H264", "IDS_MODEL_MOV_H264", ("MOV - H.264 Video", "MOV - Video (H.264)", "MOV - Vidéo H.264"), "mov",
        "H264*,XVID", star("512,768,1000,1500,2000,3000", "1500"), star(FR_STD, "29.97"),
        star("320x240,640x360,640x480,854x480,1280x720", "640x480"),
        "AAC*", "1,2*", star("64,96,128,160,192", "128"), star("32000,44100,48000", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_MKV", names=("MKV", "MKV", "MKV"), pic="video", models=[
      P("GV_MKV_H264", "IDS_MODEL_MKV_H264", ("MKV - H.264 Video", "MKV - Video (H.264)", "MKV - Vidéo H.264"), "mkv",
        "H264*,XVID,THEORA", star("768,1000,1500,2000,3000", "1500"), star(FR_STD, "25"),
        star("640x360,640x480,720x480,720x576,854x480", "640x480"),
        "AAC*,MP3,AC3,vorbis", "1,2*", star("96,128,160,192", "128"), star("44100,48000", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_FLV", names=("FLV", "FLV", "FLV"), pic="video", models=[
      P("GV_FLV_FLV1", "IDS_MODEL_FLV_FLV1", ("FLV - Flash Video", "FLV - Flash Video", "FLV - Vidéo Flash"), "flv",
        "FLV*", star("256,384,512,768,1000", "512"), star(FR_STD, "25"),
        star("320x240,400x300,480x360,640x480", "320x240"),
        "MP3*", "1,2*", star("48,64,96,128", "64"), star("11025,22050,44100", "22050"), "video"),
      P("GV_FLV_H264", "IDS_MODEL_FLV_H264", ("FLV - H.264 Video", "FLV - Video (H.264)", "FLV - Vidéo H.264"), "flv",
        "H264*,FLV", star("384,512,768,1000,1500", "768"), star(FR_STD, "25"),
        star("320x240,480x360,640x360,640x480", "640x360"),
        "AAC*,MP3", "1,2*", star("64,96,128", "96"), star("22050,44100", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_MPEG", names=("MPEG", "MPEG", "MPEG"), pic="video", models=[
      P("GV_MPG_MPEG2", "IDS_MODEL_MPG_MPEG2", ("MPEG - MPEG2 Video", "MPEG - Video (MPEG2)", "MPEG - Vidéo MPEG2"), "mpg",
        "MPEG2*,MPEG1", star("2000,3000,4000,6000,8000", "4000"), star("23.976,25,29.97", "25"),
        star("352x288,480x576,720x480,720x576", "720x576"),
        "MP2*,AC3", "1,2*", star("128,192,224,256,384", "224"), star("44100,48000", "48000"), "video"),
      P("GV_MPG_MPEG1", "IDS_MODEL_MPG_MPEG1", ("MPEG - MPEG1 Video", "MPEG - Video (MPEG1)", "MPEG - Vidéo MPEG1"), "mpg",
        "MPEG1*", star("768,1150,1500,2000", "1150"), star("23.976,25,29.97", "25"),
        star("320x240,352x240,352x288", "352x288"),
        "MP2*", "1,2*", star("128,192,224", "224"), star("44100,48000", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_3GP", names=("3GP", "3GP", "3GP"), pic="basicphone", models=[
      P("GV_3GP_H263", "IDS_MODEL_3GP_H263", ("3GP - H.263 Video", "3GP - Video (H.263)", "3GP - Vidéo H.263"), "3gp",
        "H263*", star("64,128,192,256,384", "128"), star("10,12,15,25,29.97", "15"),
        star("128x96,176x144,352x288", "176x144"),
        "AAC*", "1*,2", star("24,32,48,64", "32"), star("8000,16000,22050", "22050"), "basicphone"),
      P("GV_3GP_H264", "IDS_MODEL_3GP_H264", ("3GP - H.264 Video", "3GP - Video (H.264)", "3GP - Vidéo H.264"), "3gp",
        "H264*,H263", star("192,256,384,512,768", "384"), star("15,25,29.97", "25"),
        star("176x144,320x240,352x288", "320x240"),
        "AAC*", "1,2*", star("32,48,64,96", "64"), star("22050,32000,44100", "44100"), "phone"),
    ]),
    dict(lang="IDS_BRAND_WEBM", names=("WebM", "WebM", "WebM"), pic="web", models=[
      P("GV_WEBM_VP8", "IDS_MODEL_WEBM_VP8", ("WebM - VP8 Video", "WebM - Video (VP8)", "WebM - Vidéo VP8"), "webm",
        "libvpx*", star("512,768,1000,1500,2000", "1000"), star(FR_STD, "25"),
        star("320x240,640x360,640x480,854x480,1280x720", "640x360"),
        "vorbis*", "1,2*", star("64,96,128,160,192", "128"), star("44100,48000", "44100"), "web"),
    ]),
    dict(lang="IDS_BRAND_OGV", names=("OGV", "OGV", "OGV"), pic="video", models=[
      P("GV_OGV_THEORA", "IDS_MODEL_OGV_THEORA", ("OGV - Theora Video", "OGV - Video (Theora)", "OGV - Vidéo Theora"), "ogv",
        "THEORA*", star("512,768,1000,1500,2000", "1000"), star(FR_STD, "25"),
        star("320x240,640x360,640x480", "640x360"),
        "vorbis*", "1,2*", star("64,96,128,160", "128"), star("44100,48000", "44100"), "video"),
    ]),
    dict(lang="IDS_BRAND_DV", names=("DV", "DV", "DV"), pic="camcorder", models=[
      P("GV_DV_PAL", "IDS_MODEL_DV_PAL", ("DV - PAL", "DV - PAL", "DV - PAL"), "dv",
        "DVVIDEO*", "25000*", "25*", "720x576*",
        "PCM_S16LE*", "2*", "1536*", "48000*", "camcorder"),
      P("GV_DV_NTSC", "IDS_MODEL_DV_NTSC", ("DV - NTSC", "DV - NTSC", "DV - NTSC"), "dv",
        "DVVIDEO*", "25000*", "29.97*", "720x480*",
        "PCM_S16LE*", "2*", "1536*", "48000*", "camcorder"),
    ]),
  ]),
  dict(lang="IDS_HD_VIDEO", names=("HD Video", "HD-Video", "Vidéo HD"), icon="hd", defid="HDVideo.xml", brands=[
    dict(lang="IDS_HD_MP4", names=("HD MP4", "HD MP4", "HD MP4"), pic="hd", models=[
      P("HD_MP4_720P", "IDS_MODEL_HD_MP4_720P", ("MP4 - H.264 720p", "MP4 - H.264 720p", "MP4 - H.264 720p"), "mp4",
        "H264*,XVID", star("2000,3000,4000,5000,6000", "4000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1280x720"),
        "AAC*,AC3", "2*", star("128,160,192,256", "160"), star("44100,48000", "48000"), "hd"),
      P("HD_MP4_1080P", "IDS_MODEL_HD_MP4_1080P", ("MP4 - H.264 1080p", "MP4 - H.264 1080p", "MP4 - H.264 1080p"), "mp4",
        "H264*", star("4000,6000,8000,10000,12000", "8000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1920x1080"),
        "AAC*,AC3", "2*", star("128,160,192,256", "192"), star("44100,48000", "48000"), "hd"),
    ]),
    dict(lang="IDS_HD_MKV", names=("HD MKV", "HD MKV", "HD MKV"), pic="hd", models=[
      P("HD_MKV_720P", "IDS_MODEL_HD_MKV_720P", ("MKV - H.264 720p", "MKV - H.264 720p", "MKV - H.264 720p"), "mkv",
        "H264*", star("2000,3000,4000,5000,6000", "4000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1280x720"),
        "AC3*,AAC", "2*,5.1", star("192,224,256,384,448", "384"), star("44100,48000", "48000"), "hd"),
      P("HD_MKV_1080P", "IDS_MODEL_HD_MKV_1080P", ("MKV - H.264 1080p", "MKV - H.264 1080p", "MKV - H.264 1080p"), "mkv",
        "H264*", star("4000,6000,8000,10000,12000", "8000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1920x1080"),
        "AC3*,AAC", "2*,5.1", star("192,224,256,384,448", "384"), star("44100,48000", "48000"), "hd"),
    ]),
    dict(lang="IDS_HD_TS", names=("HD TS", "HD TS", "HD TS"), pic="hd", models=[
      P("HD_TS_H264", "IDS_MODEL_HD_TS_H264", ("TS - H.264 1080p", "TS - H.264 1080p", "TS - H.264 1080p"), "ts",
        "H264*,MPEG2", star("6000,8000,10000,12000", "8000"), star("23.976,25,29.97", "25"),
        star("1280x720,1440x1080,1920x1080", "1920x1080"),
        "AC3*,MP2", "2*,5.1", star("192,224,256,384,448", "384"), star("48000", "48000"), "hd"),
      P("HD_TS_MPEG2", "IDS_MODEL_HD_TS_MPEG2", ("TS - MPEG2 1080i", "TS - MPEG2 1080i", "TS - MPEG2 1080i"), "ts",
        "MPEG2*", star("10000,12000,15000,18000", "15000"), star("23.976,25,29.97", "25"),
        star("1280x720,1440x1080,1920x1080", "1920x1080"),
        "AC3*,MP2", "2*,5.1", star("192,224,256,384,448", "384"), star("48000", "48000"), "hd"),
      P("HD_TS_ORIGINAL", "IDS_MODEL_HD_TS_ORIGINAL",
        ("TS - Based on Input Video", "TS - Wie das Eingangsvideo", "TS - Identique à la vidéo source"), "ts",
        "MPEG2*", "15000*", "25*", "1920x1080*", "AC3*", "2*", "384*", "48000*", "hd"),
    ]),
    dict(lang="IDS_HD_AVI", names=("HD AVI", "HD AVI", "HD AVI"), pic="hd", models=[
      P("HD_AVI_720P", "IDS_MODEL_HD_AVI_720P", ("AVI - XviD 720p", "AVI - XviD 720p", "AVI - XviD 720p"), "avi",
        "XVID*,H264", star("2000,3000,4000,5000", "4000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1280x720"),
        "MP3*,AC3", "2*", star("128,160,192,256", "192"), star("44100,48000", "44100"), "hd"),
    ]),
    dict(lang="IDS_HD_WMV", names=("HD WMV", "HD WMV", "HD WMV"), pic="hd", models=[
      P("HD_WMV_720P", "IDS_MODEL_HD_WMV_720P", ("WMV - 720p", "WMV - 720p", "WMV - 720p"), "wmv",
        "WMV2*", star("2000,3000,4000,5000", "4000"), star(FR_STD, "25"),
        star("1280x720,1920x1080", "1280x720"),
        "WMA*", "2*", star("128,160,192", "160"), star("44100,48000", "44100"), "hd"),
    ]),
    dict(lang="IDS_HD_MOV", names=("HD MOV", "HD MOV", "HD MOV"), pic="hd", models=[
      P("HD_MOV_720P", "IDS_MODEL_HD_MOV_720P", ("MOV - H.264 720p", "MOV - H.264 720p", "MOV - H.264 720p"), "mov",
        "H264*", star("2000,3000,4000,5000,6000", "4000"), star(FR_STD, "29.97"),
        star("1280x720,1920x1080", "1280x720"),
        "AAC*", "2*", star("128,160,192,256", "160"), star("44100,48000", "48000"), "hd"),
    ]),
  ]),
  dict(lang="IDS_GENERAL_AUDIO", names=("General Audio", "Allgemeines Audio", "Audio générale"),
       icon="audio", defid="GeneralAudio.xml", brands=[
    dict(lang="IDS_AUDIO_MP3", names=("MP3", "MP3", "MP3"), pic="audio", models=[
      audio_only("AU_MP3_STANDARD", "IDS_MODEL_MP3_STANDARD",
                 ("MP3 - Standard Quality", "MP3 - Standardqualität", "MP3 - Qualité standard"), "mp3",
                 "MP3*", "1,2*", star("64,96,128,160,192,256,320", "128"), star("22050,32000,44100,48000", "44100")),
      audio_only("AU_MP3_HIGH", "IDS_MODEL_MP3_HIGH",
                 ("MP3 - High Quality", "MP3 - Hohe Qualität", "MP3 - Haute qualité"), "mp3",
                 "MP3*", "1,2*", star("128,160,192,256,320", "256"), star("32000,44100,48000", "44100")),
    ]),
    dict(lang="IDS_AUDIO_WAV", names=("WAV", "WAV", "WAV"), pic="audio", models=[
      audio_only("AU_WAV_PCM", "IDS_MODEL_WAV_PCM",
                 ("WAV - Uncompressed Audio", "WAV - Unkomprimiertes Audio", "WAV - Audio non compressé"), "wav",
                 "PCM_S16LE*", "1,2*", "1411*", star("22050,32000,44100,48000", "44100")),
    ]),
    dict(lang="IDS_AUDIO_OGG", names=("OGG", "OGG", "OGG"), pic="audio", models=[
      audio_only("AU_OGG_VORBIS", "IDS_MODEL_OGG_VORBIS",
                 ("OGG - Vorbis Audio", "OGG - Audio (Vorbis)", "OGG - Audio Vorbis"), "ogg",
                 "vorbis*", "1,2*", star("64,96,128,160,192,256", "128"), star("22050,44100,48000", "44100")),
    ]),
    dict(lang="IDS_AUDIO_WMA", names=("WMA", "WMA", "WMA"), pic="audio", models=[
      audio_only("AU_WMA_STANDARD", "IDS_MODEL_WMA_STANDARD",
                 ("WMA - Windows Media Audio", "WMA - Windows Media Audio", "WMA - Audio Windows Media"), "wma",
                 "WMA*", "1,2*", star("64,96,128,160,192", "128"), star("22050,32000,44100,48000", "44100")),
    ]),
    dict(lang="IDS_AUDIO_AC3", names=("AC3", "AC3", "AC3"), pic="audio", models=[
      audio_only("AU_AC3_STEREO", "IDS_MODEL_AC3_STEREO",
                 ("AC3 - Stereo", "AC3 - Stereo", "AC3 - Stéréo"), "ac3",
                 "AC3*", "1,2*,5.1", star("96,128,160,192,224,256,384,448", "192"), star("32000,44100,48000", "48000")),
      audio_only("AU_AC3_SURROUND", "IDS_MODEL_AC3_SURROUND",
                 ("AC3 - 5.1 Surround", "AC3 - 5.1 Surround", "AC3 - Surround 5.1"), "ac3",
                 "AC3*", "2,5.1*", star("224,256,320,384,448,640", "448"), star("44100,48000", "48000")),
    ]),
    dict(lang="IDS_AUDIO_MP2", names=("MP2", "MP2", "MP2"), pic="audio", models=[
      audio_only("AU_MP2_STANDARD", "IDS_MODEL_MP2_STANDARD",
                 ("MP2 - Standard Quality", "MP2 - Standardqualität", "MP2 - Qualité standard"), "mp2",
                 "MP2*", "1,2*", star("128,160,192,224,256,320,384", "192"), star("32000,44100,48000", "48000")),
    ]),
  ]),
  dict(lang="IDS_PHONE", names=("Phones", "Mobiltelefone", "Téléphones"), icon="phone", defid="Phones.xml", brands=[
    dict(lang="IDS_BRAND_SMARTPHONE", names=("Smartphone", "Smartphone", "Smartphone"), pic="phone", models=[
      P("PH_SMART_480P", "IDS_MODEL_SMART_480P", ("Smartphone - MP4 480p", "Smartphone - MP4 480p", "Smartphone - MP4 480p"), "mp4",
        "H264*", star("768,1000,1200,1500,2000", "1200"), star(FR_STD, "29.97"),
        star("480x320,640x360,800x480,854x480", "854x480"),
        "AAC*", "1,2*", star("96,128,160", "128"), star("44100,48000", "44100"), "phone"),
      P("PH_SMART_720P", "IDS_MODEL_SMART_720P", ("Smartphone - MP4 720p", "Smartphone - MP4 720p", "Smartphone - MP4 720p"), "mp4",
        "H264*", star("1500,2000,2500,3000,4000", "2500"), star(FR_STD, "29.97"),
        star("854x480,960x540,1280x720", "1280x720"),
        "AAC*", "1,2*", star("96,128,160,192", "128"), star("44100,48000", "44100"), "phone"),
      P("PH_SMART_3GP", "IDS_MODEL_SMART_3GP", ("Smartphone - 3GP 320x240", "Smartphone - 3GP 320x240", "Smartphone - 3GP 320x240"), "3gp",
        "H264*,H263", star("256,384,512", "384"), star("15,25,29.97", "25"),
        star("176x144,320x240,352x288", "320x240"),
        "AAC*", "1,2*", star("48,64,96", "96"), star("22050,44100", "44100"), "phone"),
    ]),
    dict(lang="IDS_BRAND_BASIC_PHONE", names=("Basic Phone", "Einfaches Handy", "Téléphone simple"), pic="basicphone", models=[
      P("PH_BASIC_QCIF", "IDS_MODEL_BASIC_QCIF", ("Basic Phone - 3GP 176x144", "Einfaches Handy - 3GP 176x144", "Téléphone simple - 3GP 176x144"), "3gp",
        "H263*", star("64,96,128,192", "128"), star("10,12,15", "15"),
        star("128x96,176x144", "176x144"),
        "AAC*", "1*,2", star("16,24,32,48", "32"), star("8000,16000,22050", "22050"), "basicphone"),
      P("PH_BASIC_CIF", "IDS_MODEL_BASIC_CIF", ("Basic Phone - 3GP 352x288", "Einfaches Handy - 3GP 352x288", "Téléphone simple - 3GP 352x288"), "3gp",
        "H263*", star("128,192,256,384", "256"), star("12,15,25", "15"),
        star("176x144,352x288", "352x288"),
        "AAC*", "1*,2", star("24,32,48,64", "48"), star("16000,22050,32000", "22050"), "basicphone"),
    ]),
  ]),
  dict(lang="IDS_TABLET", names=("Tablets", "Tablets", "Tablettes"), icon="tablet", defid="Tablets.xml", brands=[
    dict(lang="IDS_BRAND_TABLET", names=("Tablet", "Tablet", "Tablette"), pic="tablet", models=[
      P("TB_7INCH", "IDS_MODEL_TABLET_7INCH", ("Tablet - 7 inch 1024x600", "Tablet - 7 Zoll 1024x600", "Tablette - 7 pouces 1024x600"), "mp4",
        "H264*", star("1000,1500,2000,2500", "1500"), star(FR_STD, "29.97"),
        star("800x480,1024x600,1280x720", "1024x600"),
        "AAC*", "1,2*", star("96,128,160,192", "128"), star("44100,48000", "44100"), "tablet"),
      P("TB_10INCH", "IDS_MODEL_TABLET_10INCH", ("Tablet - 10 inch 720p", "Tablet - 10 Zoll 720p", "Tablette - 10 pouces 720p"), "mp4",
        "H264*", star("1500,2000,2500,3000,4000", "2500"), star(FR_STD, "29.97"),
        star("1024x600,1280x720,1280x800", "1280x720"),
        "AAC*", "1,2*", star("96,128,160,192", "160"), star("44100,48000", "44100"), "tablet"),
      P("TB_1080P", "IDS_MODEL_TABLET_1080P", ("Tablet - Full HD 1080p", "Tablet - Full HD 1080p", "Tablette - Full HD 1080p"), "mp4",
        "H264*", star("4000,5000,6000,8000", "5000"), star(FR_STD, "29.97"),
        star("1280x720,1920x1080", "1920x1080"),
        "AAC*", "2*", star("128,160,192,256", "192"), star("44100,48000", "48000"), "tablet"),
    ]),
  ]),
  dict(lang="IDS_PLAYER", names=("Media Players", "Mediaplayer", "Lecteurs multimédias"), icon="player", defid="Players.xml", brands=[
    dict(lang="IDS_BRAND_POCKET_PLAYER", names=("Pocket Player", "Taschenplayer", "Baladeur"), pic="player", models=[
      P("PL_POCKET_MP4", "IDS_MODEL_POCKET_MP4", ("Pocket Player - MP4 320x240", "Taschenplayer - MP4 320x240", "Baladeur - MP4 320x240"), "mp4",
        "H264*,XVID", star("384,512,768,1000", "768"), star(FR_STD, "25"),
        star("320x240,480x272", "320x240"),
        "AAC*", "1,2*", star("64,96,128,160", "128"), star("44100,48000", "44100"), "player"),
      P("PL_POCKET_AVI", "IDS_MODEL_POCKET_AVI", ("Pocket Player - AVI 320x240", "Taschenplayer - AVI 320x240", "Baladeur - AVI 320x240"), "avi",
        "XVID*", star("384,512,768,1000", "512"), star("15,20,25,29.97", "25"),
        star("220x176,320x240", "320x240"),
        "MP3*", "1,2*", star("64,96,128", "128"), star("32000,44100", "44100"), "player"),
    ]),
    dict(lang="IDS_BRAND_DVD_PLAYER", names=("DVD Player", "DVD-Player", "Lecteur DVD"), pic="dvdplayer", models=[
      P("PL_DVD_PAL", "IDS_MODEL_DVD_PAL", ("DVD Player - PAL", "DVD-Player - PAL", "Lecteur DVD - PAL"), "vob",
        "MPEG2*", star("4000,5000,6000,8000", "6000"), "25*",
        star("352x288,704x576,720x576", "720x576"),
        "AC3*,MP2", "2*,5.1", star("192,224,256,384,448", "192"), "48000*", "dvdplayer"),
      P("PL_DVD_NTSC", "IDS_MODEL_DVD_NTSC", ("DVD Player - NTSC", "DVD-Player - NTSC", "Lecteur DVD - NTSC"), "vob",
        "MPEG2*", star("4000,5000,6000,8000", "6000"), star("23.976,29.97", "29.97"),
        star("352x240,704x480,720x480", "720x480"),
        "AC3*,MP2", "2*,5.1", star("192,224,256,384,448", "192"), "48000*", "dvdplayer"),
    ]),
  ]),
  dict(lang="IDS_CONSOLE", names=("Game Consoles", "Spielkonsolen", "Consoles de jeu"), icon="console", defid="Consoles.xml", brands=[
    dict(lang="IDS_BRAND_GAME_CONSOLE", names=("Game Console", "Spielkonsole", "Console de salon"), pic="console", models=[
      P("GC_HOME_MP4", "IDS_MODEL_CONSOLE_MP4", ("Game Console - MP4 720p", "Spielkonsole - MP4 720p", "Console de salon - MP4 720p"), "mp4",
        "H264*", star("2000,3000,4000,5000", "3000"), star(FR_STD, "29.97"),
        star("854x480,1280x720,1920x1080", "1280x720"),
        "AAC*", "2*", star("128,160,192", "160"), star("44100,48000", "48000"), "console"),
      P("GC_HOME_WMV", "IDS_MODEL_CONSOLE_WMV", ("Game Console - WMV 720p", "Spielkonsole - WMV 720p", "Console de salon - WMV 720p"), "wmv",
        "WMV2*", star("2000,3000,4000", "3000"), star(FR_STD, "29.97"),
        star("640x480,1280x720", "1280x720"),
        "WMA*", "2*", star("128,160,192", "160"), star("44100,48000", "44100"), "console"),
      P("GC_HOME_AVI", "IDS_MODEL_CONSOLE_AVI", ("Game Console - AVI 640x480", "Spielkonsole - AVI 640x480", "Console de salon - AVI 640x480"), "avi",
        "XVID*", star("1000,1500,2000", "1500"), star(FR_STD, "29.97"),
        star("640x480,720x480", "640x480"),
        "MP3*,AC3", "2*", star("128,160,192", "128"), star("44100,48000", "48000"), "console"),
    ]),
    dict(lang="IDS_BRAND_HANDHELD_CONSOLE", names=("Handheld Console", "Handheld-Konsole", "Console portable"), pic="handheld", models=[
      P("GC_HANDHELD_MP4", "IDS_MODEL_HANDHELD_MP4", ("Handheld Console - MP4 480x272", "Handheld-Konsole - MP4 480x272", "Console portable - MP4 480x272"), "mp4",
        "H264*,XVID", star("512,768,1000", "768"), star(FR_STD, "29.97"),
        star("320x240,480x272", "480x272"),
        "AAC*", "2*", star("96,128", "128"), star("44100,48000", "48000"), "handheld"),
    ]),
  ]),
  dict(lang="IDS_WEB", names=("Web Video", "Web-Video", "Vidéo Web"), icon="web", defid="Web.xml", brands=[
    dict(lang="IDS_BRAND_WEB_VIDEO", names=("Video Sharing", "Videoportale", "Partage de vidéos"), pic="web", models=[
      P("WB_FLV_320", "IDS_MODEL_WEB_FLV_320", ("Web Video - FLV 320x240", "Web-Video - FLV 320x240", "Vidéo Web - FLV 320x240"), "flv",
        "FLV*", star("256,384,512", "384"), star(FR_STD, "25"),
        star("320x240,400x300", "320x240"),
        "MP3*", "1,2*", star("48,64,96", "64"), star("22050,44100", "22050"), "web"),
      P("WB_MP4_360P", "IDS_MODEL_WEB_MP4_360P", ("Web Video - MP4 360p", "Web-Video - MP4 360p", "Vidéo Web - MP4 360p"), "mp4",
        "H264*", star("512,768,1000", "768"), star(FR_STD, "25"),
        star("480x270,640x360", "640x360"),
        "AAC*", "1,2*", star("96,128", "128"), star("44100,48000", "44100"), "web"),
      P("WB_MP4_720P", "IDS_MODEL_WEB_MP4_720P", ("Web Video - MP4 720p", "Web-Video - MP4 720p", "Vidéo Web - MP4 720p"), "mp4",
        "H264*", star("1500,2000,2500,3000", "2500"), star(FR_STD, "29.97"),
        star("854x480,1280x720", "1280x720"),
        "AAC*", "2*", star("128,160,192", "160"), star("44100,48000", "44100"), "web"),
      P("WB_WEBM_360P", "IDS_MODEL_WEB_WEBM_360P", ("Web Video - WebM 360p", "Web-Video - WebM 360p", "Vidéo Web - WebM 360p"), "webm",
        "libvpx*", star("512,768,1000", "768"), star(FR_STD, "25"),
        star("480x270,640x360", "640x360"),
        "vorbis*", "2*", star("96,128,160", "128"), star("44100,48000", "44100"), "web"),
    ]),
  ]),
]

USER_CATEGORY = dict(lang="IDS_USER_DEFINE", names=("User Defined", "Benutzerdefiniert", "Personnalisé"), icon="userdefined")
USER_BRAND = dict(lang="IDS_USER_DEFINE_BRAND", names=("My Profiles", "Eigene Profile", "Mes profils"),
                  defid="UserDefined.xml", pic="userdefined")

# Names used by the pictures generator too.
PICTURES = sorted({"default", "video", "hd", "audio", "phone", "basicphone", "tablet", "player", "dvdplayer",
                   "console", "handheld", "web", "camcorder", "userdefined"})


def pic(name):
    return PIC + name + ".png"


def icon(name):
    return ICON + name + ".png"


def parse(listing):
    """'a,b*,c' -> (['a','b','c'], 2); a list without '*' defaults to the first."""
    vals = listing.split(",")
    default = 1
    out = []
    for i, v in enumerate(vals):
        if v.endswith("*"):
            default = i + 1
            v = v[:-1]
        out.append(v)
    return out, default


def check_model(m):
    # The main window shows the part of a model name before its last "-" as
    # the device; the variant after " - " must not hold another "-".
    for name in m["names"]:
        assert " - " in name and name.rfind("-") == name.index(" - ") + 1, name
    for tag, listing in m["video"] + m["audio"]:
        vals, d = parse(listing)
        assert all(vals), (m["pid"], tag)
        if tag in ("VideoCodec", "AudioCodec"):
            for v in vals:
                assert len(v) <= 9, (m["pid"], v)
        if tag == "Size":
            for v in vals:
                if "x" in v and v != INPUT_SIZE:
                    w, h = v.split("x")
                    assert int(w) % 2 == 0 and int(h) % 2 == 0, (m["pid"], v)
    assert len(m["ext"]) <= 9


HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'
# Every profile file reaches its content through three single-child levels.
OPEN = "<QuillexProfiles>\n <Library>\n  <{kind}>\n   <Content>\n"
CLOSE = "   </Content>\n  </{kind}>\n </Library>\n</QuillexProfiles>\n"


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def a(name, value):
    return " %s=%s" % (name, quoteattr(value))


def build_index():
    out = [HEAD, OPEN.format(kind="Catalogue"), "    <ProfileLib>\n"]
    for cat in CATALOGUE:
        out.append("     <Category%s%s>\n" % (a("LangID", cat["lang"]), a("Icon", icon(cat["icon"]))))
        for br in cat["brands"]:
            out.append("      <SubCategory%s%s%s%s>\n" % (a("LangID", br["lang"]), a("Icon", icon(br["pic"])),
                                                        a("DefID", cat["defid"]), a("Appearance", pic(br["pic"]))))
            for m in br["models"]:
                out.append("       <ProfileID%s%s%s%s/>\n" % (a("LangID", m["lang"]), a("ProfID", m["pid"]),
                                                             a("Icon", icon(m["pic"])), a("Appearance", pic(m["pic"]))))
            out.append("      </SubCategory>\n")
        out.append("     </Category>\n")
    out.append("     <Category%s%s>\n" % (a("LangID", USER_CATEGORY["lang"]), a("Icon", icon(USER_CATEGORY["icon"]))))
    out.append("      <SubCategory%s%s%s%s/>\n" % (a("LangID", USER_BRAND["lang"]), a("Icon", icon(USER_BRAND["pic"])),
                                                  a("DefID", USER_BRAND["defid"]), a("Appearance", pic(USER_BRAND["pic"]))))
    out.append("     </Category>\n")
    out.append("    </ProfileLib>\n")
    out.append(CLOSE.format(kind="Catalogue"))
    write(os.path.join(PROFILES, "index.xml"), "".join(out))


def build_definitions():
    files = {}
    for cat in CATALOGUE:
        for br in cat["brands"]:
            for m in br["models"]:
                check_model(m)
                files.setdefault(cat["defid"], []).append(m)
    for name, models in files.items():
        out = [HEAD, OPEN.format(kind="Definitions")]
        for m in models:
            out.append("    <%s%s>\n" % (m["pid"], a("LangID", m["lang"])))
            out.append("     <Parameter%s%s>\n" % (a("FileExt", m["ext"]), a("DefTranscoder", "FFmpeg")))
            for group, items in (("Videoparam", m["video"]), ("AudioParam", m["audio"])):
                out.append("      <%s>\n" % group)
                for tag, listing in items:
                    vals, d = parse(listing)
                    out.append("       <%s%s%s/>\n" % (tag, a("DefID", str(d)), a("Value", ",".join(vals))))
                out.append("      </%s>\n" % group)
            out.append("     </Parameter>\n")
            out.append("    </%s>\n" % m["pid"])
        out.append(CLOSE.format(kind="Definitions"))
        write(os.path.join(PROFILES, name), "".join(out))
    # The template of the per-user definition file: the same shape, no profiles yet.
    empty = HEAD + OPEN.format(kind="Definitions") + CLOSE.format(kind="Definitions")
    empty = empty.replace("   <Content>\n   </Content>\n", "   <Content/>\n")
    write(os.path.join(PROFILES, USER_BRAND["defid"]), empty)


MARKER = "; ---- Catalogue names (written by tools/make_profiles.py; edit the table there) ----"


def build_language_names():
    for idx, lang in enumerate(("English", "German", "French")):
        path = os.path.join(LANGUAGES, lang + ".ini")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        head = text.split(MARKER)[0].rstrip("\n") + "\n\n"
        dev, brand, model = [], [], []
        for cat in CATALOGUE + [dict(USER_CATEGORY, brands=[dict(USER_BRAND, models=[])])]:
            dev.append("%s=%s" % (cat["lang"], cat["names"][idx]))
            for br in cat["brands"]:
                brand.append("%s=%s" % (br["lang"], br["names"][idx]))
                for m in br["models"]:
                    model.append("%s=%s" % (m["lang"], m["names"][idx]))
        body = [MARKER, "", "[Device]"] + dev + ["", "[Brand]"] + brand + ["", "[Model]"] + model + [""]
        write(path, head + "\n".join(body))


def main():
    build_definitions()
    build_index()
    if "--no-languages" not in sys.argv:
        build_language_names()


if __name__ == "__main__":
    main()
